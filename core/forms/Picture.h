#pragma once
// The program's pictures, read in one place: the forms' pictures from the
// image folder, kept while their files stay as they are; the few the start
// reads ahead on its worker (StartupWarmUp), which the first forms take from
// here; and the plain JPEG and bitmap files that the worker decodes itself,
// before Qt's image plug-ins may be used.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

// AppPath + "image/" + name; a null pixmap when the file is missing.
// A picture read ahead is taken from there (once).
QPixmap LoadPicture(const QString& name);

// The picture in a file, read as the format its suffix names (any format
// when it is not one).
QImage ReadPicture(const QString& path);

// A JPEG file of three colour components and no orientation or colour
// profile, or a Windows bitmap of 24 bits a pixel, uncompressed, with the
// plain 40-byte header, decoded as Qt's reader decodes it but without Qt's
// image plug-ins, which need the application object. A null picture for any
// other file: Qt's readers are for those.
QImage DecodePlainPicture(const QString& path);

// Pictures read ahead by another thread, by name. A form that asks for one
// the reader has not begun takes it back and reads it itself rather than
// wait; one the reader is at work on is waited for.
// The names the reader will read, in its order (any earlier ones are gone).
void ExpectWarmPictures(const QStringList& names);
// The reader begins a picture; false when a form took it back first.
bool BeginWarmPicture(const QString& name);
// The reader is done with it: decoded, or (without image) left to Qt's
// readers later, where a form may still take it back.
void EndWarmPicture(const QString& name, const std::optional<QImage>& image);
// What the forms never took is not kept.
void ForgetWarmPictures();
// A picture read ahead, waiting while the reader is at work on it; false when
// it never was to be read, was given already or is not begun: then the
// caller reads it itself and the reader no longer will.
bool TakeWarmPicture(const QString& name, QImage* image);
