/*
 * Offers the hold slots as a grid of numbered buttons and reports which one was pressed. Each show
 * reloads the held bills for Context and redraws the buttons; a press then leaves SelectedSlot and
 * SlotAction behind and accepts. The dialog itself neither stores nor recalls a bill: that is left
 * to the opener.
 */
#include "sale/forms/SetMenu2.h"

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"

using namespace sale;

TfmSetMenu2::TfmSetMenu2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSetMenu2"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(586, 628);
    setFont(ProgramFont(QStringLiteral("굴림체"), 11, QFont::Bold));
    setStyleSheet(QStringLiteral("TfmSetMenu2 { background:#e9eef3; }"));
    for (int n = 1; n <= kHoldSlots; ++n) {
        auto* b = new ImageButton(QString::number(n), this);
        b->setObjectName(QStringLiteral("rbS%1").arg(n));
        b->setProperty("tag", n);
        // Five to a row: slot 7 is column 1, row 1, so x = 8 + 115 = 123 and y = 8 + 62 = 70. Slot
        // 49 falls in column 3 of row 9, which leaves the last cell of that row for RbButton1.
        b->setGeometry(8 + ((n - 1) % 5) * 115, 8 + ((n - 1) / 5) * 62, 110, 58);
        connect(b, &QAbstractButton::clicked, this, [this, b] { rbS1Click(b); });
        rbS << b;
    }
    // Read before FormShow recolours anything, so a slot that becomes free again can get its first
    // colour back.
    m_freeFace = rbS.first()->faceColor();
    RbButton1 = new ImageButton(QStringLiteral("닫 기"), this);
    RbButton1->setObjectName(QStringLiteral("RbButton1"));
    RbButton1->setProperty("tag", 5);
    RbButton1->setGeometry(8 + 4 * 115, 8 + 9 * 62, 110, 58);
    connect(RbButton1, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TfmSetMenu2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TfmSetMenu2::FormShow() {
    QString error;
    if (!LoadHeldSlots(StoreDb(), Context, &m_held, &error)) ShowMsgBox(error, kMsgNotice);
    // An occupied slot carries its number as hint; a free one's empty hint
    // marks it free.
    for (ImageButton* b : rbS) {
        const int slot = b->property("tag").toInt();
        const SlotFace face = FaceOfSlot(slot, m_held);
        b->setText(face.caption);
        b->setProperty("hint", face.occupied ? QString::number(slot) : QString());
        b->setFaceColor(face.occupied ? kHeldFace : m_freeFace);
    }
}

void TfmSetMenu2::rbS1Click(QAbstractButton* Sender) {
    const int tag = Sender->property("tag").toInt();
    if (!Sender->property("hint").toString().isEmpty()) {
        for (const HeldSlot& s : m_held)
            if (s.slot == tag) SelectedHeld = s;
        SelectedSlot = tag;
        SlotAction = QStringLiteral("2");
        accept();
        return;
    }
    // Only free slots get this far. The dialog stays open after the notice, so an occupied slot
    // can still be chosen.
    if (!HasItems) {
        ShowMsgBox(kHoldNothing, kMsgNotice);
        return;
    }
    SelectedSlot = tag;
    SlotAction = QStringLiteral("1");
    accept();
}
