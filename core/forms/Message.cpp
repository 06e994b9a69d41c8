/*
 * Provides the dialog behind ShowMsgBox. InstallMessageBox registers ShowMessageForm as the
 * presenter; each call then builds one TfmMessage, runs it modally and turns the result into a
 * string. The style travels from the constructor to showEvent in the "tag" property, and showEvent
 * picks the picture and the buttons by it.
 */
#include "core/forms/Message.h"

#include "core/MsgBox.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"

TfmMessage::TfmMessage(int style, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmMessage"));
    // Style 1 is the question; any other value is treated as a notice.
    setProperty("tag", style);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(480, 330);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 480, 330);
    Image1->setStyleSheet(QStringLiteral("background:#f4f1ea; border:2px solid #5a6b7b;"));
    // The log keeps the text as given.
    lMsg = new QLabel(DisplayLines(text), this);
    lMsg->setGeometry(124, 94, 325, 142);
    lMsg->setWordWrap(true);
    lMsg->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = ProgramFont(QStringLiteral("휴먼옛체"));
    f.setPixelSize(19);
    lMsg->setFont(f);
    lMsg->setStyleSheet(QStringLiteral("color:black; background:transparent;"));

    SpeedButton1 = new ImageButton(QStringLiteral("확인"), this);
    SpeedButton1->setGeometry(152, 256, 91, 32);
    SpeedButton2 = new ImageButton(QStringLiteral("취소"), this);
    SpeedButton2->setGeometry(252, 256, 91, 32);
    SpeedButton3 = new ImageButton(QStringLiteral("확인"), this);
    // Spans x 194 to 286 and so overlaps both question buttons, at 152 to 243 and 252 to 343.
    // showEvent must therefore show either this one or that pair.
    SpeedButton3->setGeometry(194, 256, 92, 32);
    SpeedButton4 = new ImageButton(QStringLiteral("아니오"), this);
    SpeedButton4->setGeometry(376, 17, 91, 32);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(SpeedButton4, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TfmMessage::showEvent(QShowEvent* e) {
    const int style = property("tag").toInt();
    const QPixmap picture =
        LoadPicture(style == 1 ? QStringLiteral("MS02B.JPG") : QStringLiteral("MS03B.JPG"));
    // A missing picture leaves the label's style-sheet background and border in view.
    if (!picture.isNull()) Image1->setPixmap(picture);
    // The picture carries the button faces; without it the buttons paint theirs.
    for (ImageButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        b->setTransparent(!picture.isNull());
    const bool question = style == 1;
    SpeedButton1->setEnabled(question);
    SpeedButton2->setEnabled(question);
    SpeedButton3->setEnabled(!question);
    SpeedButton4->setEnabled(false);
    // Disabled buttons are hidden so the face of another cannot be pressed.
    SpeedButton1->setVisible(question);
    SpeedButton2->setVisible(question);
    SpeedButton3->setVisible(!question);
    SpeedButton4->setVisible(false);
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
}

// Anything but Accepted becomes "mrCancel". That includes Escape, which QDialog turns into a
// reject, even on a notice that offers OK alone.
QString ShowMessageForm(const QString& text, int style) {
    TfmMessage form(style, text);
    return form.exec() == QDialog::Accepted ? QStringLiteral("mrOK") : QStringLiteral("mrCancel");
}

// Call this before the first message that should appear in this form.
void InstallMessageBox() {
    setMsgBoxPresenter(&ShowMessageForm);
}
