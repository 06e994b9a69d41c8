#pragma once
// Window helpers shared by the forms: shaped windows, panel centring, the
// program's pictures and fonts, and a picture button that always shows what
// it does.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QRegion>

#include "core/forms/Picture.h"

class QFontMetrics;
class QLabel;
class QLineEdit;
class QWidget;

// The union of the one-pixel-high runs of pixels whose colour differs from
// transparent, row by row from the top.
QRegion MakeShapeRegion(const QImage& picture, const QColor& transparent);
// Panel.Left := (Form.Width - Panel.Width) div 2; Panel.Top := (Form.Height -
// Panel.Height) div 2 - 20.
void CenterPanel(QWidget* panel, const QWidget* form);
// Centres a window on the program's main window (or the terminal's screen).
void CenterOnMainWindow(QWidget* window);
// The screen this terminal's windows use: the primary screen (its area left
// by the desktop's panels when available), or the part of it that
// QUORIN_SCREEN_PART names (core/ScreenPart.h).
QRect TerminalScreen(bool available = false);
// Shows the launcher as the terminal's main window: maximized on a screen
// of its own, over its part of a shared one.
void ShowMainWindow(QWidget* window);

// The system's texts break their lines with CR (also CR LF or LF); Qt breaks
// only at LF, so every break becomes one LF for display.
QString DisplayLines(const QString& text);

// Widgets of the fixed-layout forms, created on parent at x, y, w, h.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y, int w, int h);
// maxLen 0 leaves the length open.
QLineEdit* PlaceEdit(QWidget* parent, int x, int y, int w, int h, int maxLen);

// Maps the font names the forms ask for to the Nanum fonts, registers the
// font files of the program folder that exist and gives text in no named
// font the Korean system's face, 굴림, served as every other name is.
void RegisterProgramFonts();

// The family that serves a font name the forms ask for: the name itself when
// a font has it, else the first of its Nanum stand-ins that is installed (the
// name unchanged before RegisterProgramFonts). Qt would search the whole font
// configuration for a name it does not know before taking the stand-ins.
QString ProgramFontFamily(const QString& name);

// QFont(name, pointSize, weight) in the family ProgramFontFamily gives.
QFont ProgramFont(const QString& name, int pointSize = -1, int weight = -1);

// The program speaks Korean whatever the session's LANG: calendars name
// their months and days in Korean.
void UseProgramLocale();

// The program's look: rows of lists, trees and tables are as tall as the
// Hangul of their font needs, with room above and below. The Korean fonts'
// syllables fill their whole line, so rows one line high touch or clip.
void UseProgramStyle();
// The height a row needs for the Hangul of a font.
int HangulRowHeight(const QFontMetrics& fm);
inline const QLocale kProgramLocale{QLocale::Korean, QLocale::SouthKorea};

// A flat picture button. With its picture it shows the picture (which carries
// the face); without it, it paints its caption on a plain face. A transparent
// button (over a picture that carries the face) paints nothing unless the
// background picture is missing.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(const QString& caption, QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture) {
        m_picture = picture;
        update();
    }
    // Paint nothing; the picture behind carries the face.
    void setTransparent(bool transparent) {
        m_transparent = transparent;
        update();
    }
    void setFaceColor(const QColor& c) {
        m_face = c;
        update();
    }
    QColor faceColor() const { return m_face; }
    QSize sizeHint() const override { return {120, 48}; }
    // The bold font the caption is painted in: smaller than the button's own
    // when the caption would not fit the face otherwise.
    QFont captionFont() const;
    // Where the caption goes: inside the rounded face, clear of its edge.
    QRect captionArea() const { return rect().adjusted(3, 2, -3, -2); }
    // The caption as painted: the system's captions break their lines with
    // CR (also CR LF), painted as line breaks.
    QString captionText() const;
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_picture;
    bool m_transparent = false;
    QColor m_face{0x2f, 0x5d, 0x8a};
};

// A picture button that never takes the focus, so the keys stay with the
// form's entry field.
ImageButton* PlaceButton(QWidget* parent, const QString& caption, int x, int y, int w, int h);

// Opens a spreadsheet file the program wrote with the desktop's program for
// it. Without such a program the cashier is told so, and where the file is.
void OpenSpreadsheet(const QString& path);
