#include "core/db/DbSchema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kSchema = QStringLiteral("schema");
const QString kDemo = QStringLiteral("demo");

QString folderOf(DbEngine engine) {
  return engine == DbEngine::Sqlite ? QStringLiteral(":/db/sqlite") : QStringLiteral(":/db/postgres");
}

// "NNN_name.sql" files of a folder, in number order.
QStringList numberedScripts(const QString& folder) {
  static const QRegularExpression numbered(QStringLiteral("^(\\d{3})_[A-Za-z0-9_]+\\.sql$"));
  QStringList out;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    if (numbered.match(name).hasMatch()) out << name;
  return out;
}

int numberOf(const QString& script) { return script.left(3).toInt(); }

bool ensureVersionTable(Db& db, QString* error) {
  if (db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS SCHEMA_VERSION ("
                                " KIND VARCHAR(10) NOT NULL, VERSION INTEGER NOT NULL, NAME VARCHAR(100) NOT NULL,"
                                " PRIMARY KEY (KIND, VERSION))")) < 0) {
    if (error) *error = db.lastError();
    return false;
  }
  return true;
}

bool isApplied(Db& db, const QString& kind, int number, bool* ok) {
  const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = :KIND AND VERSION = :V"),
                               {{QStringLiteral("KIND"), kind}, {QStringLiteral("V"), number}}, ok);
  return n.toInt() > 0;
}

// Applies the scripts of folder not yet recorded under kind.
bool applyFolder(Db& db, const QString& folder, const QString& kind, QString* error) {
  if (!ensureVersionTable(db, error)) return false;
  for (const QString& name : numberedScripts(folder)) {
    bool ok = false;
    const int number = numberOf(name);
    if (isApplied(db, kind, number, &ok)) continue;
    if (!ok) {
      if (error) *error = db.lastError();
      return false;
    }
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("cannot read ") + name;
      return false;
    }
    const QString script = QString::fromUtf8(f.readAll());
    DbTransaction tx(db);
    if (!tx.active() || !db.runScript(script) ||
        db.execute(QStringLiteral("INSERT INTO SCHEMA_VERSION (KIND, VERSION, NAME) VALUES (:KIND, :V, :NAME)"),
                   {{QStringLiteral("KIND"), kind}, {QStringLiteral("V"), number}, {QStringLiteral("NAME"), name}}) != 1 ||
        !tx.commit()) {
      if (error) *error = name + QStringLiteral(": ") + db.lastError();
      return false;
    }
  }
  return true;
}

}  // namespace

QStringList SchemaScripts(DbEngine engine) { return numberedScripts(folderOf(engine)); }

int SchemaVersion(Db& db) {
  bool ok = false;
  const QVariant v = db.scalar(QStringLiteral("SELECT MAX(VERSION) FROM SCHEMA_VERSION WHERE KIND = 'schema'"), {}, &ok);
  if (!ok) {
    // No version table yet: an empty database.
    bool tableOk = false;
    db.scalar(QStringLiteral("SELECT 1"), {}, &tableOk);
    return tableOk ? 0 : -1;
  }
  return v.isNull() ? 0 : v.toInt();
}

bool UpgradeSchema(Db& db, QString* error) { return applyFolder(db, folderOf(db.engine()), kSchema, error); }

bool ApplyDemoData(Db& db, QString* error) { return applyFolder(db, QStringLiteral(":/db/demo"), kDemo, error); }
