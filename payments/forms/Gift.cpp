/*
 * Lets the cashier page through a gift certificate catalogue, key in a quantity and pick one
 * certificate. Each button carries its catalogue position in the tag property and its code in
 * hint, and the click handler works from those. A pick that passes the date and amount checks is
 * added to m_rows and LV, the totals are stored on lRepay, and the dialog accepts. The opener sets
 * the public fields before showing the form and reads result() afterwards.
 */
#include "payments/forms/Gift.h"

#include <QHeaderView>

#include "core/Money.h"
#include "core/forms/FormUtil.h"
#include "payments/GiftPicker.h"

using namespace payments;

TfmGift::TfmGift(const QVector<sale::TGiftCode>& catalogue, QWidget* parent)
    : QDialog(parent), m_catalogue(catalogue) {
    setObjectName(QStringLiteral("fmGift"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(602, 500);
    setFont(ProgramFont(QStringLiteral("굴림체"), 12, QFont::Bold));
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 602, 500);
    background->setPixmap(LoadPicture(QStringLiteral("PS21S.jpg")));
    background->setScaledContents(true);

    for (int k = 0; k < kGiftButtons; ++k) {
        auto* b = new ImageButton(QString(), this);
        // Pads the number to two digits: k = 0 gives sbM01, k = 9 gives sbM10.
        b->setObjectName(QStringLiteral("sbM%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        // Three to a row: k = 13 is column 1, row 4, so x = 10 + 112 = 122 and y = 10 + 288 = 298.
        b->setGeometry(10 + (k % 3) * 112, 10 + (k / 3) * 72, 108, 68);
        b->setProperty("tag", k + 1);
        connect(b, &QAbstractButton::clicked, this, [this, b] { sbM01Click(b); });
        sbM << b;
    }
    sbL = new ImageButton(QStringLiteral("◀ 이전"), this);
    sbL->setObjectName(QStringLiteral("sbL"));
    sbL->setGeometry(234, 370, 108, 50);
    sbR = new ImageButton(QStringLiteral("다음 ▶"), this);
    sbR->setObjectName(QStringLiteral("sbR"));
    sbR->setGeometry(234, 424, 108, 50);
    connect(sbL, &QAbstractButton::clicked, this, &TfmGift::sbLClick);
    connect(sbR, &QAbstractButton::clicked, this, &TfmGift::sbRClick);

    // keys and names are read by the same index, so both need thirteen entries in matching order.
    const char* keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "00", "CLEAR", "BACK"};
    const char* names[] = {"SpeedButton2",  "SpeedButton3",  "SpeedButton4",  "SpeedButton17",
                           "SpeedButton18", "SpeedButton19", "SpeedButton20", "SpeedButton21",
                           "SpeedButton22", "SpeedButton23", "SpeedButton24", "SpeedButton25",
                           "SpeedButton26"};
    for (int i = 0; i < 13; ++i) {
        const QString key = QString::fromLatin1(keys[i]);
        auto* b = new ImageButton(key == QLatin1String("CLEAR")  ? QStringLiteral("지움")
                                  : key == QLatin1String("BACK") ? QStringLiteral("←")
                                                                 : key,
                                  this);
        b->setObjectName(QString::fromLatin1(names[i]));
        // The handler reads this property and not the caption, because CLEAR and BACK are shown
        // with other texts.
        b->setProperty("hint", key);
        b->setGeometry(356 + (i % 3) * 80, 130 + (i / 3) * 56, 76, 52);
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton4Click(b); });
        keypad << b;
    }
    Label3 = PlaceLabel(this, QString(), 356, 90, 236, 34);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setStyleSheet(QStringLiteral("background:white; border:1px solid #889;"));
    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(356, 10, 236, 74);
    LV->setHeaderHidden(true);
    LV->setRootIsDecorated(false);
    LV->setColumnCount(7);
    LV->setColumnWidth(0, 170);
    // Only name and quantity show; columns 2 to 6 hold code, total, face value, rate and refund
    // out of sight.
    for (int c = 2; c < 7; ++c) LV->setColumnHidden(c, true);
    lAmount = PlaceLabel(this, QStringLiteral("0"), 10, 370, 214, 30);
    lAmount->setObjectName(QStringLiteral("lAmount"));
    lAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lRepay = PlaceLabel(this, QStringLiteral("환불액 : 0"), 10, 404, 214, 30);
    lRepay->setObjectName(QStringLiteral("lRepay"));
    // The label also stores data: hint keeps the refund and tag the excess, and result() reads
    // both. Starting at zero makes result() valid before any pick.
    lRepay->setProperty("hint", QStringLiteral("0"));
    lRepay->setProperty("tag", 0);
    lMsg = PlaceLabel(this, QString(), 10, 440, 214, 50);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setWordWrap(true);
    lMsg->setStyleSheet(QStringLiteral("color:red;"));
    SpeedButton1 = new ImageButton(QStringLiteral("닫 기"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(356, 424, 236, 50);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TfmGift::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Needs useGiftRepay set beforehand. Hiding lRepay affects the display alone; its properties are
// still written and read.
void TfmGift::FormShow() {
    lRepay->setVisible(useGiftRepay >= 1);
    showPage();
}

void TfmGift::showPage() {
    const auto shown = GiftPageEntries(m_catalogue, GiftPage);
    for (int k = 0; k < kGiftButtons; ++k) {
        ImageButton* b = sbM[k];
        // The tag names the catalogue position (1-based) the button shows.
        b->setProperty("tag", (GiftPage - 1) * kGiftButtons + k + 1);
        // A negative entry marks a place with no certificate; its empty hint also makes the click
        // handler return at once.
        const int e = shown[k];
        b->setText(e < 0 ? QString() : WrapGiftCaption(m_catalogue[e].name));
        b->setProperty("hint", e < 0 ? QString() : QString::number(m_catalogue[e].code));
        b->setToolTip(b->property("hint").toString());
        b->setVisible(e >= 0);  // an empty place shows no blank button
    }
}

// Page numbers start at 1, so the first page stays put.
void TfmGift::sbLClick() {
    if (GiftPage - 1 < 1) return;
    --GiftPage;
    showPage();
}

void TfmGift::sbRClick() {
    // The last page is fixed by kGiftPages and not by the catalogue's size, so a page can come up
    // without buttons.
    if (GiftPage + 1 > kGiftPages) return;
    ++GiftPage;
    showPage();
}

// The quantity lives only as text in Label3 until a certificate is pressed. BACK on an empty text
// changes nothing.
void TfmGift::SpeedButton4Click(QAbstractButton* Sender) {
    const QString key = Sender->property("hint").toString();
    QString t = Label3->text();
    if (key == QLatin1String("CLEAR"))
        t.clear();
    else if (key == QLatin1String("BACK"))
        t.chop(1);
    else if (t.size() < 6)  // a quantity, not an amount
        t += key;
    Label3->setText(t);
}

void TfmGift::sbM01Click(QAbstractButton* Sender) {
    if (Sender->property("hint").toString().isEmpty()) return;
    const int e = Sender->property("tag").toInt() - 1;
    // The tag is checked against the catalogue before it is used as an index.
    if (e < 0 || e >= m_catalogue.size()) return;
    const sale::TGiftCode& gift = m_catalogue[e];
    // An expired certificate leaves the dialog open with the typed quantity intact, so another can
    // be chosen.
    if (!GiftValidOn(gift, SaleDate)) {
        lMsg->setText(kGiftExpired);
        return;
    }
    const sale::GiftChoice c = ChooseGift(gift, Label3->text(), DueAmount, useGiftRepay);
    // ChooseGift signals refusal by an empty name; nothing has been added to the rows yet.
    if (c.name.isEmpty()) {
        lMsg->setText(sale::kAmountTooLarge);
        return;
    }
    m_rows << c;
    auto* item = new QTreeWidgetItem(LV);
    item->setText(0, c.name);
    item->setText(1, QString::number(c.qty));
    item->setText(2, QString::number(c.code));
    item->setText(3, QString::number(c.total));
    item->setText(4, QString::number(c.faceValue));
    item->setText(5, QString::number(c.recvRate));
    item->setText(6, QString::number(c.refund));
    // Must come before accept(): result() takes the refund and excess from lRepay, which this call
    // updates.
    RecalcGiftTotals();
    Label3->clear();
    accept();
}

void TfmGift::RecalcGiftTotals() {
    // The qualifier is needed because the member of the same name hides the free function.
    const GiftTotals t = payments::RecalcGiftTotals(m_rows, DueAmount);
    if (m_rows.isEmpty()) {
        lAmount->setText(QStringLiteral("0"));
        return;
    }
    lAmount->setText(formatMoney(t.amount));
    lRepay->setText(QStringLiteral("환불금 : ") + formatMoney(t.refund));
    // Stored as plain digits, since the grouped caption text would not convert back with
    // toLongLong().
    lRepay->setProperty("hint", QString::number(t.refund));
    // The cast selects QVariant's 64-bit form, matching the toLongLong() in result().
    lRepay->setProperty("tag", qlonglong(t.excess));
}

sale::GiftDialogResult TfmGift::result() const {
    sale::GiftDialogResult r;
    // Qualified because this method hides QDialog::result(). Rows and totals are filled in whether
    // or not ok is true, so the caller must test ok first.
    r.ok = QDialog::result() == QDialog::Accepted;
    r.rows = m_rows;
    r.refundTotal = lRepay->property("hint").toString().toLongLong();
    r.excess = lRepay->property("tag").toLongLong();
    return r;
}
