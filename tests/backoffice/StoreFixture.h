#pragma once
// A fresh store database on either engine, opened as the program's own, with
// this terminal's identity (company 1000, store 1001, terminal 01) and site
// filters.
#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"

namespace backtest {

class StoreFixture : public datatest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        MakeSiteFilters();
        ASSERT_TRUE(StoreDb().open(m_config)) << StoreDb().lastError().toStdString();
    }
    void TearDown() override {
        StoreDb().close();
        EngineTest::TearDown();
    }
    void exec(const QString& sql, const QVariantMap& p = {}) {
        ASSERT_GE(db->execute(sql, p), 0)
            << sql.toStdString() << " " << db->lastError().toStdString();
    }
    QVariant scalar(const QString& sql, const QVariantMap& p = {}) { return db->scalar(sql, p); }
    QStringList& notices() { return m_folder.notices; }
};

}  // namespace backtest
