/*
 * Fills the sale screen's tables with four queries in a row: goods, certificates, menus, menu
 * groups. Goods and certificates are filtered by siteWhere, menus and groups by posWhere. The
 * first query that fails ends the load, so the later tables stay empty.
 */
#include "sale/MasterDataLoad.h"

#include <QSqlQuery>

namespace sale {

namespace {

// Puts the result into the caller's q, replacing the one read before, and fetches the error text
// only when the caller asked for it.
bool run(Db& db, QSqlQuery& q, const QString& sql, QString* error) {
    bool ok = false;
    q = db.exec(sql, {}, &ok);
    if (!ok && error) *error = db.lastError();
    return ok;
}

}  // namespace

bool LoadMasterData(Db& db, MasterData& md, const QString& siteWhere, const QString& posWhere,
                    const LoadProgress& progress, QString* error) {
    // Without this a reload would append to the old rows, and the menu position counter would
    // carry on from the previous load.
    md.clear();
    auto report = [&](int bar, int value, int max) {
        if (progress) progress(bar, value, max);
    };
    QSqlQuery q;
    q.setForwardOnly(true);
    // siteWhere is joined into the SQL text as it stands, so it must be a complete clause, not a
    // value to bind.
    if (!run(db, q,
             QStringLiteral(" SELECT SOURCECODE, SOURCENAME, SaleAmt, VatGB,  GubunCode, "
                            "STOCKPOINT FROM W_HCSOURCE ") +
                 siteWhere,
             error))
        return false;
    int n = 0;
    while (q.next()) {
        TStock s;
        s.code = q.value(0).toString();
        s.name = q.value(1).toString();
        const QVariant price = q.value(2);
        // A NULL price is stored as 0. discountRate has no column in this query and keeps its
        // default 0.
        s.price = price.isNull() ? 0 : price.toInt();
        s.vatGb = q.value(3).toString();
        s.groupCode = q.value(4).toString();
        s.stockPoint = q.value(5).toString();
        md.addStock(std::move(s));
        // True at 1024, 2048 and so on, which keeps a long goods list from calling back for each
        // row.
        if ((++n & 1023) == 0) report(2, n, 0);
    }
    // Must follow the last addStock, as the index covers only the goods present now.
    md.buildIndex();
    report(2, 0, 0);
    report(1, 50, 100);

    if (!run(db, q,
             QStringLiteral(" SELECT GiftCode, Gubun, GiftName, Amount, RecvRate, S_DATE, E_DATE "
                            "FRom W_GiftCode "
                            "            ") +
                 siteWhere +
                 QStringLiteral(" order by GiftCode                                    "),
             error))
        return false;
    while (q.next()) {
        TGiftCode g;
        g.code = q.value(0).toInt();
        g.gubun = q.value(1).toString();
        g.name = q.value(2).toString();
        g.amount = q.value(3).toInt();
        g.recvRate = q.value(4).toDouble();
        g.validFrom = q.value(5).toString();
        g.validTo = q.value(6).toString();
        md.addGiftCode(std::move(g));
    }

    if (!run(db, q,
             QStringLiteral(" SELECT MENUNO , STOCKCODE, STOCKNAME, ISEQ FROM W_hMenu ") +
                 posWhere + QStringLiteral(" order by ISEQ, MENUNO   "),
             error))
        return false;
    // ISEQ is the last column but addMenu's first argument. The query's ORDER BY is what lets
    // addMenu number the positions by counting.
    while (q.next())
        md.addMenu(q.value(3).toInt(),
                   {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});

    if (!run(db, q,
             QStringLiteral(" SELECT ISEQ , GUBUNNM FROM W_hMenuGubun ") + posWhere +
                 QStringLiteral(" order by ISEQ   "),
             error))
        return false;
    while (q.next()) md.addMenuGroup({q.value(0).toInt(), q.value(1).toString()});
    report(1, 100, 100);
    return true;
}

}  // namespace sale
