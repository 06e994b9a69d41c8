/*
 * Looks up suppliers and hands the chosen one back to the caller. BitBtn1Click fills the list from
 * the database; a double click copies the row into CustCode and CustName and accepts the dialog,
 * so the two are meant to be read after an accepted exec.
 */
#include "backoffice/forms/CustFind.h"

#include <QKeyEvent>
#include <QLabel>

#include "backoffice/Goods.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"

TfmCustFind::TfmCustFind(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCustFind"));
    setWindowTitle(QStringLiteral("입고처조회"));
    setFixedSize(420, 360);
    auto* caption = new QLabel(QStringLiteral("코드/입고처명"), this);
    caption->setGeometry(10, 10, 90, 28);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(100, 10, 220, 28);
    Edit1->installEventFilter(this);
    BitBtn1 = new QPushButton(QStringLiteral("조회"), this);
    BitBtn1->setGeometry(330, 10, 80, 28);
    LV = new QTreeWidget(this);
    LV->setGeometry(10, 46, 400, 304);
    LV->setHeaderLabels(
        {QStringLiteral("코드"), QStringLiteral("입고처"), QStringLiteral("사업자번호")});
    LV->setRootIsDecorated(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmCustFind::BitBtn1Click);
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this] { LVDblClick(); });
    Edit1->setFocus();
}

bool TfmCustFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter with text searches and is consumed here, so it does not travel on to the dialog,
        // where it could press a default button as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Edit1->text().isEmpty()) {
            BitBtn1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmCustFind::BitBtn1Click() {
    LV->clear();
    QList<backoffice::Supplier> suppliers;
    if (!backoffice::FindSuppliers(StoreDb(), Edit1->text(), &suppliers)) {
        ShowMsgBox(StoreDb().lastError(), kMsgNotice);
        return;
    }
    // The tree owns each item through its parent argument. LVDblClick relies on this column order:
    // code in 0, name in 1.
    for (const auto& s : suppliers) new QTreeWidgetItem(LV, {s.code, s.name, s.regNo});
}

void TfmCustFind::LVDblClick() {
    QTreeWidgetItem* item = LV->currentItem();
    if (!item) return;
    CustCode = item->text(0);
    CustName = item->text(1);
    accept();
}
