#pragma once
// Single-value look-ups in the store database and the loyalty-discount line
// procedure. Every caller's value is bound, never pasted into the SQL.
#include <QString>

// UserName of this store's W_Staff row; empty when there is none, the query
// fails, or nobody is logged in.
QString GetStaffName(const QString& UserID);
// Address of the post row, cut to its first CutPos characters (CP949 bytes,
// never half a Korean character); empty when there is none.
QString GetPostAddress(const QString& PostCode);
// CUSTNAME of this store's W_HCUST row; empty when none; "-1" when the query
// fails.
QString GetCustName(const QString& CustCode);
// exec sp_saveDC; the ISEQ it answers, 0 when it fails.
int SaveDiscountLine(int ISEQ, const QString& BILL, const QString& MJDT, const QString& CODE,
                     const QString& NAME, long long RATE, long long APPRAMT, long long DCAMT,
                     long long AMOUNT, const QString& BIGO);
