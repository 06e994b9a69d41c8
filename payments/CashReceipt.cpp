#include "payments/CashReceipt.h"

#include <QDateTime>
#include <QMap>

#include "core/Common.h"
#include "core/StoreConnection.h"
#include "core/ErrorLog.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "payments/TorviRoute.h"

namespace payments {
namespace {

QMap<int, CashRoute>& routeOverrides() {
    static QMap<int, CashRoute> m;
    return m;
}

// The pad read of VanGB 5 (the other VANs' pads come with their routes).
bool padRead(CashState& d, bool cancel) {
    if (!d.Edit1.isEmpty() || !SignPadUse) return true;
    if (VanGB == 5) return ReadPadNumberTorvi(d, cancel);
    return true;
}

// The VANs that have a cash-receipt step; the others send nothing.
bool isCashVan(int n) {
    return (n >= 1 && n <= 12) || n == 14 || n == 15 || n == 16 || n == 26;
}

void dispatch(CashState& d, const QString& kind) {
    if (const CashRoute route = CashRouteFor(CashVanGB)) {
        route(d, kind);
    } else if (isCashVan(CashVanGB)) {
        // A VAN whose client library this installation does not have.
        ShowMsgBox(QStringLiteral("지원되는 Van이 아닙니다.") + QString::number(CashVanGB),
                   kMsgNotice);
    }
}

bool checkAmount(CashState& d, bool cancel, double* amount) {
    if (d.Edit1.isEmpty()) {
        d.lMsg = QStringLiteral("ID를 입력하십시요");
        return false;
    }
    *amount = MoneyToFloat(d.Edit2);
    // A bill already overpaid hands over a negative remainder: no receipt
    // can be issued or cancelled for it.
    if (*amount <= 0) {
        d.lMsg = cancel ? QStringLiteral("취소금액을 입력하십시요.")
                        : QStringLiteral("현금결제금액을 입력하십시요");
        return false;
    }
    if (*amount > 10000000) {
        d.lMsg = cancel ? QStringLiteral("취소결제금액을 확인하십시요")
                        : QStringLiteral("현금결제금액을 확인하십시요");
        return false;
    }
    return true;
}

sale::CashReceipt result(const CashState& d, int seq, const QString& apprNo, double amount,
                        const QString& apprGb, const QString& stamp, const QStringList& msgs) {
    sale::CashReceipt r;
    r.apprGb = apprGb;
    r.approvalNo = apprNo;
    r.amount = static_cast<std::int64_t>(amount);
    r.purpose = d.Purpose;
    r.customerNo = CardNumberOf(d.Edit1);
    r.dateTime = stamp;
    r.msg1 = msgs.value(0);
    r.msg2 = msgs.value(1);
    r.msg3 = msgs.value(2);
    r.msg4 = msgs.value(3);
    r.seq = seq;
    r.iseq = d.CashSeq;
    return r;
}

}  // namespace

void SplitSupplyAndVat(CashState& d) {
    const double amount = MoneyToFloat(d.Edit2);
    if (d.BaseAmount == 0 && vatGB > 0) {
        d.BaseAmount = RoundHalfEven(amount);
        d.SupplyAmount = RoundHalfEven(static_cast<double>(d.BaseAmount) / 11.0 * 10.0);
        d.VatAmount = d.BaseAmount - d.SupplyAmount;
        d.BaseVat = d.VatAmount;
    } else if (d.BaseAmount == 0) {
        d.SupplyAmount = RoundHalfEven(amount);
        d.VatAmount = 0;
        d.ServiceAmount = 0;
    } else if (RoundHalfEven(amount) == d.BaseAmount) {
        d.SupplyAmount = d.BaseAmount - d.BaseVat - (d.BaseService > 0 ? d.BaseService : 0);
        d.VatAmount = d.BaseVat;
        d.ServiceAmount = d.BaseService;
    } else {
        d.AmountRatio = amount / static_cast<double>(d.BaseAmount);
        d.VatAmount = RoundHalfEven(static_cast<double>(d.BaseVat) * d.AmountRatio);
        d.ServiceAmount = RoundHalfEven(static_cast<double>(d.BaseService) * d.AmountRatio);
        d.SupplyAmount = RoundHalfEven(amount) - d.VatAmount - d.ServiceAmount;
    }
}

void CashIssue(CashState& d, bool selfIssue) {
    // Panel1 covers the issue buttons in cancel mode; a key press that still
    // reaches them issues nothing.
    if (d.panel1) return;
    if (!CheckServer(true)) return;
    if (selfIssue) {
        d.Edit1 = kSelfIssueNo;
        d.idKind = 13;
        d.purpose = 1;
    }
    if (!padRead(d, false)) return;
    double amount = 0;
    if (!checkAmount(d, false, &amount)) return;
    SplitSupplyAndVat(d);
    d.lMsg = QStringLiteral("현금영수증 처리중... 잠시만 기다려주십시요.");
    dispatch(d, QStringLiteral("1"));
}

void CashCancel(CashState& d) {
    // Panel2 covers the cancel button for an issue and for a row that is
    // itself a cancel.
    if (d.panel2) return;
    if (!CheckServer(true)) return;
    if (!padRead(d, true)) return;
    double amount = 0;
    if (!checkAmount(d, true, &amount)) return;
    // Nothing is sent for a receipt that was never loaded: the cancel would
    // mark no row and point at nothing.
    if (d.receipts.isEmpty()) {
        d.lMsg = QStringLiteral("취소할 현금영수증이 없습니다.");
        return;
    }
    SplitSupplyAndVat(d);
    dispatch(d, QStringLiteral("2"));
}

void CleanCustomerNumber(CashState& d) {
    d.Edit1 = DropSentinel(d.Edit1);
    if (d.Edit1.contains(QLatin1Char('='))) {
        d.idKind = 10;
        d.Edit1 = CardNumberOf(d.Edit1);
    }
}

void CashFormShow(CashState& d) {
    if (d.Tag <= 1) {
        d.panel2 = true;
        return;
    }
    d.lMsg.clear();
    LoadIssuedCashReceipts(d);
    d.panel1 = true;
    d.panel3 = true;
    if (!d.OrgApprDate.isEmpty()) d.Edit4 = d.OrgApprDate;
    if (!d.OrgApprNo.isEmpty()) d.Edit3 = d.OrgApprNo;
}

void CashRowSelected(CashState& d) {
    if (d.selectedRow < 0 || d.selectedRow >= d.receipts.size()) return;
    const sale::CashReceipt& row = d.receipts.at(d.selectedRow);
    if (row.apprGb != QStringLiteral("02")) {
        d.panel1 = true;
        d.Edit2 = formatMoney(row.amount);
        d.Edit1 = CardNumberOf(row.customerNo);
        d.edit1ReadOnly = true;
        d.edit2ReadOnly = true;
        if (d.Edit1.size() > 14) d.idKind = 10;
    } else {
        d.panel2 = true;
    }
    d.purpose = row.purpose == QStringLiteral("2") ? 2 : 1;
}

int RecordCashReceiptResult(CashState& d, const QString& SendComp, const QString& ApprNo,
                            const QString& SendDate, const QString& SendTime, const QString& Msg1,
                            const QString& Msg2, const QString& Msg3, const QString& Msg4,
                            const QString& Kind) {
    CheckServer(false);
    d.Purpose = d.purpose == 2 ? QStringLiteral("2") : QStringLiteral("1");
    const double amount = MoneyToFloat(d.Edit2);
    const QStringList msgs = {Msg1, Msg2, Msg3, Msg4};
    const QString stamp = SendDate + SendTime;
    const QString number = CardNumberOf(d.Edit1);
    Db& db = StoreDb();
    int seq = 1;
    auto failed = [&]() {
        ShowMsgBox(MaskCardNumbersInText(db.lastError()) + QLatin1Char('\r') +
                       QStringLiteral("오류로 저장하지못하였습니다"),
                   kMsgNotice);
    };
    QVariantMap p = {{QStringLiteral("COMPNO"), CompCode},
                     {QStringLiteral("GMZNO"), gmzno},
                     {QStringLiteral("POSNO"), PosNo},
                     {QStringLiteral("MJDT"), SaleDate},
                     {QStringLiteral("INPUTDT"), stamp},
                     {QStringLiteral("TERMNO"), CashTermNO},
                     {QStringLiteral("CARDNO"), number.left(16)},
                     {QStringLiteral("SERIALNO"), SendTime},
                     {QStringLiteral("SENDCOMP"), SendComp},
                     {QStringLiteral("SENDDT"), SendDate},
                     {QStringLiteral("SENDTM"), SendTime},
                     {QStringLiteral("APPRNO"), ApprNo},
                     {QStringLiteral("RTNCD"), QStringLiteral("00")},
                     {QStringLiteral("GRDT"), SaleDate},
                     {QStringLiteral("GRTM"), SendTime},
                     {QStringLiteral("WCC"), QStringLiteral("S")},
                     {QStringLiteral("TRACKII"), number.left(30)},
                     {QStringLiteral("POINT"), amount},
                     {QStringLiteral("OREGNO"), LoginID},
                     {QStringLiteral("OGPOINT"), d.Purpose.toInt()},
                     {QStringLiteral("MSG1"), Msg1},
                     {QStringLiteral("MSG2"), Msg2},
                     {QStringLiteral("MSG3"), Msg3},
                     {QStringLiteral("MSG4"), Msg4}};
    const QString columns = QStringLiteral(
        "COMPNO, GMZNO, POSNO, BILLNO, ISEQ, SEQ, MJDT, INPUTDT, TERMNO, CARDNO, SERIALNO, "
        "SENDCOMP, SENDDT, SENDTM, "
        "APPRNO, RTNCD, GRDT, GRTM, APPRGB, WCC, TRACKII, POINT, OREGDT, OREGNO, OGPOINT, ONPOINT, "
        "MSG1, MSG2, MSG3, "
        "MSG4");
    const QString values = QStringLiteral(
        ":COMPNO, :GMZNO, :POSNO, :BILLNO, :ISEQ, :SEQ, :MJDT, :INPUTDT, :TERMNO, :CARDNO, "
        ":SERIALNO, :SENDCOMP, "
        ":SENDDT, :SENDTM, :APPRNO, :RTNCD, :GRDT, :GRTM, :APPRGB, :WCC, :TRACKII, :POINT, '', "
        ":OREGNO, :OGPOINT, 0, "
        ":MSG1, :MSG2, :MSG3, :MSG4");
    auto countSeq = [&](bool* ok) {
        const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(SEQ) FROM W_CASHR") + PosWhere +
                                         QStringLiteral(" AND BILLNO = :BILLNO"),
                                     {{QStringLiteral("BILLNO"), d.BillNo}}, ok);
        return n.toInt() + 1;
    };

    if (Kind != QStringLiteral("2")) {
        WriteErrLog(QStringLiteral("CashR-Save-Start"));
        bool ok = true;
        const bool counted = d.CashSeq != 0;
        if (!counted) {
            d.CashSeq = 1;
            seq = 1;
        } else {
            seq = countSeq(&ok);
        }
        WriteErrLog(QStringLiteral("CashR-iSEQ-Read") + QString::number(d.CashSeq));
        if (!ok) {
            failed();
        } else {
            if (counted) WriteErrLog(QStringLiteral("CashR-SEQ-Read") + QString::number(seq));
            p.insert(QStringLiteral("BILLNO"), d.BillNo);
            p.insert(QStringLiteral("ISEQ"), d.CashSeq);
            p.insert(QStringLiteral("SEQ"), seq);
            p.insert(QStringLiteral("APPRGB"), QStringLiteral("01"));
            if (db.execute(QStringLiteral("INSERT INTO W_CASHR (") + columns +
                               QStringLiteral(") VALUES (") + values + QStringLiteral(")"),
                           p) != 1) {
                failed();
            } else {
                WriteErrLog(QStringLiteral("CashR-Save"));
            }
        }
        // The receipt exists at the VAN: the bill takes it even when storing
        // it failed (the cashier was told).
        d.receipts.append(result(d, seq, ApprNo, amount, QStringLiteral("01"), stamp, msgs));
    } else {
        d.OrgBillNo = d.BillNo;
        const int rowIndex =
            (d.selectedRow >= 0 && d.selectedRow < d.receipts.size()) ? d.selectedRow : 0;
        const int orgIseq = d.CashSeq;
        const int orgSeq = d.receipts.isEmpty() ? 0 : d.receipts.at(rowIndex).seq;
        if (d.Tag == 3) {
            d.BillNo = d.CancelBillNo;
            d.CashSeq = d.CancelCashSeq;
        }
        // The mark of the cancelled row and the cancel row commit together.
        DbTransaction tx(db);
        bool ok = tx.active();
        if (ok)
            ok = db.execute(
                     QStringLiteral(
                         "UPDATE W_CASHR SET CANGB = '1', CANDT = :CANDT, CANNO = :CANNO") +
                         SiteWhere +
                         QStringLiteral(" AND BILLNO = :BILLNO AND SEQ = :SEQ AND ISEQ = :ISEQ"),
                     {{QStringLiteral("CANDT"),
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))},
                      {QStringLiteral("CANNO"), LoginID},
                      {QStringLiteral("BILLNO"), d.OrgBillNo},
                      {QStringLiteral("SEQ"), orgSeq},
                      {QStringLiteral("ISEQ"), orgIseq}}) >= 0;
        if (ok) seq = countSeq(&ok);
        if (ok) {
            p.insert(QStringLiteral("BILLNO"), d.BillNo);
            p.insert(QStringLiteral("ISEQ"), d.CashSeq);
            p.insert(QStringLiteral("SEQ"), seq);
            p.insert(QStringLiteral("APPRGB"), QStringLiteral("02"));
            p.insert(QStringLiteral("OBILLNO"), d.OrgBillNo);
            p.insert(QStringLiteral("OISEQ"), orgIseq);
            p.insert(QStringLiteral("OSEQ"), orgSeq);
            ok = db.execute(QStringLiteral("INSERT INTO W_CASHR (") + columns +
                                QStringLiteral(", OBILLNO, OISEQ, OSEQ) VALUES (") + values +
                                QStringLiteral(", :OBILLNO, :OISEQ, :OSEQ)"),
                            p) == 1;
        }
        if (ok) ok = tx.commit();
        if (!ok) failed();
        if (!d.receipts.isEmpty())
            d.receipts[rowIndex] = result(d, seq, ApprNo, amount, QStringLiteral("02"), stamp, msgs);
    }
    d.OrgSeq = seq;
    d.modalResult = mrOk;
    return seq;
}

void LoadIssuedCashReceipts(CashState& d) {
    bool ok = false;
    QSqlQuery q =
        StoreDb().exec(QStringLiteral("SELECT * FROM W_CASHR") + SiteWhere +
                           QStringLiteral(" AND BILLNO = :BILLNO AND ISEQ = :ISEQ AND SEQ = :SEQ"),
                       {{QStringLiteral("BILLNO"), d.BillNo},
                        {QStringLiteral("ISEQ"), d.CashSeq},
                        {QStringLiteral("SEQ"), d.OrgSeq}},
                       &ok);
    if (!ok) {
        ShowMsgBox(MaskCardNumbersInText(StoreDb().lastError()), kMsgNotice);
        return;
    }
    while (q.next()) {
        const auto v = [&](const char* name) { return q.value(QLatin1String(name)).toString(); };
        sale::CashReceipt r;
        r.apprGb = v("APPRGB");
        r.approvalNo = v("APPRNO");
        r.amount = static_cast<std::int64_t>(q.value(QStringLiteral("POINT")).toDouble());
        r.purpose = QString::number(q.value(QStringLiteral("OGPOINT")).toInt());
        r.customerNo = v("TRACKII");
        r.dateTime = v("GRDT");
        r.msg1 = v("MSG1");
        r.msg2 = v("MSG2");
        r.msg3 = v("MSG3");
        r.msg4 = v("MSG4");
        r.seq = q.value(QStringLiteral("SEQ")).toInt();
        r.iseq = q.value(QStringLiteral("ISEQ")).toInt();
        d.receipts.append(r);
    }
    if (!d.receipts.isEmpty()) {
        d.selectedRow = 0;
        CashRowSelected(d);
    }
}

QStringList CashReceiptListTexts(const sale::CashReceipt& r) {
    return {r.approvalNo,
            formatMoney(r.amount),
            r.apprGb == QStringLiteral("02") ? QStringLiteral("취소") : QStringLiteral("발행"),
            r.customerNo,
            r.dateTime,
            QString::number(r.iseq),
            r.msg1,
            r.msg2,
            r.msg3,
            r.msg4,
            r.purpose};
}

CashRoute CashRouteFor(int cashVanGB) {
    auto it = routeOverrides().constFind(cashVanGB);
    if (it != routeOverrides().constEnd()) return *it;
    if (cashVanGB == 5) return SendTorviCashReceipt;
    return {};
}

void setCashRoute(int cashVanGB, CashRoute route) {
    if (route)
        routeOverrides().insert(cashVanGB, std::move(route));
    else
        routeOverrides().remove(cashVanGB);
}

}  // namespace payments
