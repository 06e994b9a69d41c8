#include "core/forms/Splash.h"

#include <QApplication>
#include <QScreen>

#include "core/forms/FormUtil.h"

TfmSplash* fmSplash = nullptr;

TfmSplash::TfmSplash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(197, 194);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 197, 194);
    Label1 = new QLabel(this);
    Label1->setGeometry(10, 150, 177, 24);
    Label1->setAlignment(Qt::AlignCenter);
    const QPixmap picture = LoadPicture(QStringLiteral("Splash.bmp"));
    if (!picture.isNull()) {
        Image1->setPixmap(picture);
        const QImage img = picture.toImage();
        setMask(MakeShapeRegion(img, QColor::fromRgb(img.pixel(0, 0))));
    } else {
        Image1->setStyleSheet(QStringLiteral("background:#2f5d8a; color:white;"));
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setText(QStringLiteral("QUORIN"));
    }
}

void TfmSplash::showEvent(QShowEvent* e) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->geometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    QWidget::showEvent(e);
    QApplication::processEvents();
}
