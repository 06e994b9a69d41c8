#include "payments/ApprovalJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/CardNumber.h"
#include "core/session/Globals.h"

namespace payments {
namespace {

// One line per event: op, id, then key=value fields, tab-separated, and a
// check sum; backslash, tab, CR and LF escaped so a value never breaks a line.
QString escaped(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (const QChar c : v) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QChar(0))
            out += QStringLiteral("\\0");
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] != QLatin1Char('\\') || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar c = v[++i];
        out += c == QLatin1Char('t')   ? QChar('\t')
               : c == QLatin1Char('n') ? QChar('\n')
               : c == QLatin1Char('r') ? QChar('\r')
               : c == QLatin1Char('0') ? QChar(0)
                                       : c;
    }
    return out;
}

// Columns that can hold a card or customer number.
bool isCardColumn(const QString& key) {
    return key == QStringLiteral("TRKDATA") || key == QStringLiteral("TRACKII") ||
           key == QStringLiteral("CARDNO") || key == QStringLiteral("card");
}

QString recordPrefix() {
    return QStringLiteral("r.");
}

// The approval number on a settling line.
QString approvalNoField() {
    return QStringLiteral("no");
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The whole file, read to its end; a journal not yet made reads as empty.
bool readWhole(const QString& path, QByteArray* bytes, QString* error) {
    bytes->clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        bytes->append(buffer, n);
    }
    ::close(fd);
    return true;
}

// Makes a new file's name durable in its folder.
void syncFolder(const QString& file) {
    const QByteArray dir = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray lineOf(const QString& op, const QString& id, const QVariantMap& fields) {
    QString line = op + QLatin1Char('\t') + escaped(id);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        line += QLatin1Char('\t') + escaped(it.key()) + QLatin1Char('=') +
                escaped(it.value().toString());
    QByteArray bytes = line.toUtf8();
    // The check sum tells a whole line from one a crash cut short.
    return bytes + "\t~" + QByteArray::number(qChecksum(bytes), 16) + '\n';
}

// The line without its check sum; empty when the sum is missing or wrong.
QByteArray checkedLine(const QByteArray& line) {
    const qsizetype mark = line.lastIndexOf("\t~");
    if (mark < 0) return {};
    const QByteArray body = line.left(mark);
    bool ok = false;
    const uint sum = line.mid(mark + 2).toUInt(&ok, 16);
    return ok && sum == qChecksum(body) ? body : QByteArray();
}

QVariantMap entryFields(const JournalEntry& e) {
    return {
        {QStringLiteral("kind"), e.kind},     {QStringLiteral("trd"), e.trdType},
        {QStringLiteral("at"), e.sentAt},     {QStringLiteral("amount"), QString::number(e.amount)},
        {QStringLiteral("card"), e.card},     {QStringLiteral("bill"), e.billNo},
        {QStringLiteral("date"), e.saleDate}, {QStringLiteral("pos"), e.posNo},
        {QStringLiteral("ref"), e.ref}};
}

// The entry as its "sent" fields describe it.
JournalEntry entryOf(const QString& id, const QVariantMap& f) {
    JournalEntry e;
    e.id = id;
    e.kind = f.value(QStringLiteral("kind")).toString();
    e.trdType = f.value(QStringLiteral("trd")).toString();
    e.sentAt = f.value(QStringLiteral("at")).toString();
    e.amount = f.value(QStringLiteral("amount")).toString().toLongLong();
    e.card = f.value(QStringLiteral("card")).toString();
    e.billNo = f.value(QStringLiteral("bill")).toString();
    e.saleDate = f.value(QStringLiteral("date")).toString();
    e.posNo = f.value(QStringLiteral("pos")).toString();
    e.ref = f.value(QStringLiteral("ref")).toString();
    e.state = JournalState::Sent;
    return e;
}

void applyLine(const QString& line, QList<JournalEntry>& entries, QHash<QString, int>& index) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() < 2) return;
    const QString op = parts[0];
    const QString id = unescaped(parts[1]);
    QVariantMap f;
    for (int i = 2; i < parts.size(); ++i) {
        const int eq = static_cast<int>(parts[i].indexOf(QLatin1Char('=')));
        if (eq > 0) f.insert(unescaped(parts[i].left(eq)), unescaped(parts[i].mid(eq + 1)));
    }
    if (op == QStringLiteral("S")) {
        index.insert(id, static_cast<int>(entries.size()));
        entries.append(entryOf(id, f));
        return;
    }
    // A whole "approved" line carries the entry's own fields: it stands even
    // when its "sent" line was lost.
    if (op == QStringLiteral("A") && !index.contains(id) && f.contains(QStringLiteral("kind"))) {
        index.insert(id, static_cast<int>(entries.size()));
        entries.append(entryOf(id, f));
    }
    const auto it = index.constFind(id);
    if (it == index.constEnd()) return;
    JournalEntry& e = entries[*it];
    if (op == QStringLiteral("A")) {
        e.state = JournalState::Approved;
        for (auto r = f.cbegin(); r != f.cend(); ++r)
            if (r.key().startsWith(recordPrefix()))
                e.record.insert(r.key().mid(recordPrefix().size()), r.value());
    } else if (op == QStringLiteral("U")) {
        e.state = JournalState::Unknown;
        e.note = f.value(QStringLiteral("why")).toString();
    } else if (op == QStringLiteral("X")) {
        e.state = JournalState::Settled;
        e.note = f.value(QStringLiteral("how")).toString();
        const QString no = f.value(approvalNoField()).toString();
        if (!no.isEmpty()) e.record.insert(QStringLiteral("PASSNO"), no);
    }
}

// A card approval the journal saw written to W_VAN.
bool isRecordedCard(const JournalEntry& e) {
    return e.state == JournalState::Settled && e.kind == QStringLiteral("card") &&
           e.note == kRecordedInVan;
}

QVariantMap settleFields(const QString& how, const QString& approvalNo) {
    QVariantMap f{{QStringLiteral("how"), how}};
    if (!approvalNo.isEmpty()) f.insert(approvalNoField(), approvalNo);
    return f;
}

}  // namespace

QString JournalCardText(const QString& track) {
    // A row's number the store keeps masked already goes in as it is.
    if (IsMaskedCardNo(track)) return StoredCardNo(track);
    QString number;
    for (const QChar c : track) {
        if (c == QLatin1Char('=') || c == QLatin1Char('^')) break;
        if (c.isDigit()) number += c;
    }
    return MaskCardNoPlain(number);
}

ApprovalJournal& ApprovalJournal::instance() {
    static ApprovalJournal journal{QString()};
    // The program folder is known only after the settings were read.
    journal.m_path = AppPath + QStringLiteral("approvals.journal");
    return journal;
}

ApprovalJournal::ApprovalJournal(QString path) : m_path(std::move(path)) {}

bool ApprovalJournal::append(const QString& op, const QString& id, const QVariantMap& fields) {
    const QByteArray name = QFile::encodeName(m_path);
    const bool existed = QFileInfo::exists(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_lastError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QByteArray bytes = lineOf(op, id, fields);
    // A crash in the middle of an earlier line left it without its end: start
    // on a line of our own so this one is read.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes.prepend('\n');
    }
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) m_lastError = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (ok && !existed) syncFolder(m_path);
    return ok;
}

bool ApprovalJournal::sent(JournalEntry& e) {
    // A journal that cannot be read may hide approvals no one has recorded:
    // nothing new is sent until it can be read again.
    bool whole = false;
    pending(&whole);
    if (!whole) return false;
    static int counter = 0;
    // The date and the time apart: the error log masks a run of 13 digits
    // or more as a card number, and the ids it names must stay findable.
    e.id = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) +
           QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()) +
           QLatin1Char('-') + QString::number(++counter);
    if (e.sentAt.isEmpty())
        e.sentAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    e.card = JournalCardText(e.card);
    e.state = JournalState::Sent;
    if (!append(QStringLiteral("S"), e.id, entryFields(e))) return false;
    m_sentFields.insert(e.id, entryFields(e));
    return true;
}

bool ApprovalJournal::approved(const QString& id, const QVariantMap& record) {
    QVariantMap f;
    const auto sent = m_sentFields.constFind(id);
    if (sent != m_sentFields.constEnd()) {
        f = *sent;
    } else {
        for (const JournalEntry& e : pending())
            if (e.id == id) f = entryFields(e);
    }
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        const QString v = it.value().toString();
        // A cash receipt's customer number is masked only when it is a card's.
        const bool customerNo =
            it.key() == QStringLiteral("TRACKII") || it.key() == QStringLiteral("CARDNO");
        f.insert(recordPrefix() + it.key(), customerNo               ? StoredCustomerNo(v)
                                            : isCardColumn(it.key()) ? JournalCardText(v)
                                                                     : v);
    }
    return append(QStringLiteral("A"), id, f);
}

bool ApprovalJournal::unknown(const QString& id, const QString& why) {
    return append(QStringLiteral("U"), id, {{QStringLiteral("why"), why}});
}

bool ApprovalJournal::settled(const QString& id, const QString& how, const QString& approvalNo) {
    m_sentFields.remove(id);
    return append(QStringLiteral("X"), id, settleFields(how, approvalNo.trimmed()));
}

QList<JournalEntry> ApprovalJournal::pending(bool* whole) const {
    QList<JournalEntry> open;
    for (const JournalEntry& e : entries(whole))
        if (e.state != JournalState::Settled) open.append(e);
    return open;
}

QList<JournalEntry> ApprovalJournal::recorded() const {
    QList<JournalEntry> out;
    for (const JournalEntry& e : entries(nullptr))
        if (isRecordedCard(e)) out.append(e);
    return out;
}

QList<JournalEntry> ApprovalJournal::entries(bool* whole) const {
    QList<JournalEntry> all;
    QByteArray bytes;
    QString error;
    m_unreadable =
        !(m_reader ? m_reader(m_path, &bytes, &error) : readWhole(m_path, &bytes, &error));
    if (whole) *whole = !m_unreadable;
    if (m_unreadable) {
        m_lastError = m_path + QStringLiteral(": ") + error;
        return all;
    }
    QHash<QString, int> index;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) break;  // torn last line
        const QByteArray line = checkedLine(bytes.mid(start, end - start));
        if (!line.isEmpty()) applyLine(QString::fromUtf8(line), all, index);
        start = end + 1;
    }
    return all;
}

bool ApprovalJournal::pendingEntry(const QString& id, JournalEntry* e) const {
    if (id.isEmpty()) return false;
    for (const JournalEntry& p : pending()) {
        if (p.id != id) continue;
        *e = p;
        return true;
    }
    return false;
}

bool ApprovalJournal::prune() {
    bool whole = false;
    const QList<JournalEntry> all = entries(&whole);
    if (!whole) return false;
    if (all.isEmpty() && !QFileInfo::exists(m_path)) return true;
    // A bill is of one sale day: the approvals recorded on earlier days can
    // no longer share a bill with an entry still to be settled.
    QString newestDay;
    for (const JournalEntry& e : all) newestDay = std::max(newestDay, e.saleDate);
    QByteArray bytes;
    for (const JournalEntry& e : all) {
        if (isRecordedCard(e)) {
            if (e.saleDate != newestDay) continue;
            bytes += lineOf(QStringLiteral("S"), e.id, entryFields(e));
            bytes +=
                lineOf(QStringLiteral("X"), e.id,
                       settleFields(e.note,
                                    e.record.value(QStringLiteral("PASSNO")).toString().trimmed()));
            continue;
        }
        if (e.state == JournalState::Settled) continue;
        bytes += lineOf(QStringLiteral("S"), e.id, entryFields(e));
        if (e.state == JournalState::Approved) {
            QVariantMap f = entryFields(e);
            for (auto it = e.record.cbegin(); it != e.record.cend(); ++it)
                f.insert(recordPrefix() + it.key(), it.value());
            bytes += lineOf(QStringLiteral("A"), e.id, f);
        } else if (e.state == JournalState::Unknown) {
            bytes += lineOf(QStringLiteral("U"), e.id, {{QStringLiteral("why"), e.note}});
        }
    }
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_lastError = out.errorString();
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        m_lastError = out.errorString();
        return false;
    }
    return true;
}

}  // namespace payments
