#pragma once
// TfmSetMenu2: the 49 hold slots. A free slot holds the open bill, an
// occupied one (number, member name and amount on its face) recalls it.
#include <QColor>
#include <QDialog>
#include <QList>

#include "sale/HoldRecall.h"

class ImageButton;
class QAbstractButton;

class TfmSetMenu2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmSetMenu2(QWidget* parent = nullptr);

    QList<ImageButton*> rbS;  // rbS1..rbS49, tags 1..49
    ImageButton* RbButton1;

    // Set by the opener.
    bool HasItems = false;
    sale::HoldContext Context;
    // Read by the opener after mrOk.
    int SelectedSlot = 0;
    QString SlotAction;           // "1" hold, "2" recall
    sale::HeldSlot SelectedHeld;  // the occupied slot chosen

    void FormShow();
    void rbS1Click(QAbstractButton* Sender);

protected:
    void showEvent(QShowEvent* e) override;

    // The face of a slot that holds a bill, apart from the free ones'.
    static inline const QColor kHeldFace{0xb8, 0x65, 0x14};

private:
    QList<sale::HeldSlot> m_held;
    QColor m_freeFace;
};
