#include "core/db/DbSchema.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <optional>

#include "core/db/StoredCardNumbers.h"
#include "platform/PlainText.h"

namespace {

const QString kSchema = QStringLiteral("schema");
const QString kDemo = QStringLiteral("demo");
const QString kShared = QStringLiteral(":/db/schema");

QString folderOf(DbEngine engine) {
    return engine == DbEngine::Sqlite ? QStringLiteral(":/db/sqlite")
                                      : QStringLiteral(":/db/postgres");
}

// "NNN_name.sql": three digits, an underscore, a name of ASCII letters,
// digits and underscores. Checked by hand: every start lists the scripts,
// and building a pattern costs it more than the check.
bool isNumberedScript(const QString& name) {
    const QLatin1String suffix(".sql");
    if (name.size() < 5 + suffix.size() || !name.endsWith(suffix) || name.at(3) != u'_')
        return false;
    for (qsizetype i = 0; i < 3; ++i)
        if (name.at(i) < u'0' || name.at(i) > u'9') return false;
    return qplatform::HasOnlyWordCharacters(name.sliced(4, name.size() - 4 - suffix.size()),
                                            QLatin1StringView("_"));
}

// "NNN_name.sql" files of a folder, in number order.
QStringList numberedScripts(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (isNumberedScript(name)) out << name;
    return out;
}

int numberOf(const QString& script) {
    return script.left(3).toInt();
}

// One numbered step: its name and the files that make it, applied in order.
struct Step {
    int number = 0;
    QString name;
    QStringList files;
};

// The steps of the given folders merged by number: a step may have a part
// in each folder (the tables both engines share, then what is the
// engine's own), recorded as one version under the first part's name.
QList<Step> stepsOf(const QStringList& folders) {
    QMap<int, Step> steps;
    for (const QString& folder : folders) {
        for (const QString& name : numberedScripts(folder)) {
            Step& step = steps[numberOf(name)];
            if (step.files.isEmpty()) {
                step.number = numberOf(name);
                step.name = name;
            }
            step.files << folder + QLatin1Char('/') + name;
        }
    }
    return steps.values();
}

QList<Step> schemaSteps(DbEngine engine) {
    return stepsOf({kShared, folderOf(engine)});
}

// The file's text; std::nullopt (error set) when it cannot be read.
std::optional<QString> readText(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read ") + path;
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

// The engine's type names ("NAME = TYPE" lines of types.txt) that the
// shared scripts write as {NAME}.
QMap<QString, QString> typeNamesOf(const QString& folder) {
    QMap<QString, QString> out;
    const QString text =
        readText(folder + QStringLiteral("/types.txt"), nullptr).value_or(QString());
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq < 0) continue;
        out.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

// script with every {NAME} replaced by the engine's type; false (error set)
// for a name the engine does not define.
bool withTypeNames(QString& script, const QMap<QString, QString>& types, QString* error) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Z_]+)\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto type = types.constFind(m.captured(1));
        if (type == types.cend()) {
            if (error)
                *error = QStringLiteral("no type name for {") + m.captured(1) + QLatin1Char('}');
            return false;
        }
        out += QStringView(script).mid(from, m.capturedStart() - from);
        out += *type;
        from = m.capturedEnd();
    }
    out += QStringView(script).mid(from);
    script = out;
    return true;
}

bool ensureVersionTable(Db& db, QString* error) {
    // Asked first: PostgreSQL answers "IF NOT EXISTS" for a table it has
    // with a notice, which an installer takes for a warning.
    if (db.handle().tables().contains(QStringLiteral("SCHEMA_VERSION"), Qt::CaseInsensitive))
        return true;
    if (db.execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SCHEMA_VERSION ("
            " KIND VARCHAR(10) NOT NULL, VERSION INTEGER NOT NULL, NAME VARCHAR(100) NOT NULL,"
            " PRIMARY KEY (KIND, VERSION))")) < 0) {
        if (error) *error = db.lastError();
        return false;
    }
    return true;
}

bool isApplied(Db& db, const QString& kind, int number, bool* ok) {
    const QVariant n = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = :KIND AND VERSION = :V"),
        {{QStringLiteral("KIND"), kind}, {QStringLiteral("V"), number}}, ok);
    return n.toInt() > 0;
}

// The step whose work is the program's own code on both engines, after its
// scripts and in its transaction: the card numbers it masks must come out
// exactly as the program's writers keep them, so both share one rule.
const QString kCardNumberStep = QStringLiteral("_card_numbers_first8_last4.sql");

// The kind of the SCHEMA_VERSION row that records the rewrite after the
// card-number step.
const QString kRewrite = QStringLiteral("rewrite");

// Runs the files of one step and records it, all in one transaction.
bool applyStep(Db& db, const Step& step, const QString& kind, const QMap<QString, QString>& types,
               QString* error) {
    QStringList scripts;
    for (const QString& file : step.files) {
        std::optional<QString> script = readText(file, error);
        if (!script || !withTypeNames(*script, types, error)) {
            if (error) *error = step.name + QStringLiteral(": ") + *error;
            return false;
        }
        scripts << *script;
    }
    DbTransaction tx(db);
    bool ok = tx.active();
    for (const QString& script : scripts) ok = ok && db.runScript(script);
    QString codeError;
    if (ok && kind == kSchema && step.name.endsWith(kCardNumberStep) &&
        !MaskStoredCardNumbers(db, &codeError)) {
        if (error) *error = step.name + QStringLiteral(": ") + codeError;
        return false;
    }
    ok = ok &&
         db.insert(QStringLiteral("SCHEMA_VERSION"), {{QStringLiteral("KIND"), kind},
                                                      {QStringLiteral("VERSION"), step.number},
                                                      {QStringLiteral("NAME"), step.name}}) == 1;
    if (!ok || !tx.commit()) {
        if (error) *error = step.name + QStringLiteral(": ") + db.lastError();
        return false;
    }
    return true;
}

// Applies the steps up to upTo not yet recorded under kind.
bool applySteps(Db& db, const QList<Step>& steps, const QString& kind,
                const QMap<QString, QString>& types, QString* error, int upTo = INT_MAX) {
    if (!ensureVersionTable(db, error)) return false;
    for (const Step& step : steps) {
        if (step.number > upTo) break;
        bool ok = false;
        if (isApplied(db, kind, step.number, &ok)) continue;
        if (!ok) {
            if (error) *error = db.lastError();
            return false;
        }
        if (!applyStep(db, step, kind, types, error)) return false;
    }
    return true;
}

}  // namespace

QStringList SchemaScripts(DbEngine engine) {
    QStringList out;
    for (const Step& step : schemaSteps(engine)) out << step.name;
    return out;
}

int LatestSchemaVersion(DbEngine engine) {
    const QList<Step> steps = schemaSteps(engine);
    return steps.isEmpty() ? 0 : steps.last().number;
}

int SchemaVersion(Db& db) {
    bool ok = false;
    const QVariant v = db.scalar(
        QStringLiteral("SELECT MAX(VERSION) FROM SCHEMA_VERSION WHERE KIND = 'schema'"), {}, &ok);
    if (!ok) {
        // No version table yet: an empty database.
        bool tableOk = false;
        db.scalar(QStringLiteral("SELECT 1"), {}, &tableOk);
        return tableOk ? 0 : -1;
    }
    return v.isNull() ? 0 : v.toInt();
}

bool UpgradeSchema(Db& db, QString* error, int upTo) {
    if (!applySteps(db, schemaSteps(db.engine()), kSchema, typeNamesOf(folderOf(db.engine())),
                    error, upTo))
        return false;
    // The program alone uses a SQLite store: it rewrites the file itself.
    return db.engine() != DbEngine::Sqlite || RewriteAfterCardMasking(db, error);
}

bool RewriteAfterCardMasking(Db& db, QString* error) {
    const auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("rewrite: ") + what;
        return false;
    };
    int step = 0;
    for (const Step& s : schemaSteps(db.engine()))
        if (s.name.endsWith(kCardNumberStep)) step = s.number;
    bool ok = false;
    if (step == 0 || SchemaVersion(db) < step) return true;
    if (isApplied(db, kRewrite, step, &ok)) return true;
    if (!ok) return fail(db.lastError());
    if (db.inTransaction()) return fail(QStringLiteral("inside a transaction"));
    if (db.engine() == DbEngine::Postgres) {
        // The old values stay in the table files as dead rows until each
        // table is written anew.
        for (const char* table : kCardNumberTables) {
            if (db.execute(QStringLiteral("VACUUM FULL ") + QLatin1String(table)) < 0)
                return fail(db.lastError());
        }
    } else {
        // VACUUM builds the file anew from the live rows; the checkpoint
        // then empties the write-ahead log, which held the old pages.
        if (db.execute(QStringLiteral("VACUUM")) < 0) return fail(db.lastError());
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {}, &ok);
        if (!ok) return fail(db.lastError());
        if (q.next() && q.value(0).toInt() != 0)
            return fail(QStringLiteral("the write-ahead log is in use"));
    }
    if (db.insert(QStringLiteral("SCHEMA_VERSION"),
                  {{QStringLiteral("KIND"), kRewrite},
                   {QStringLiteral("VERSION"), step},
                   {QStringLiteral("NAME"), QStringLiteral("card-number tables")}}) != 1)
        return fail(db.lastError());
    return true;
}

bool ApplyDemoData(Db& db, QString* error) {
    return applySteps(db, stepsOf({QStringLiteral(":/db/demo")}), kDemo,
                      typeNamesOf(folderOf(db.engine())), error);
}
