#pragma once
// The terminal's own approval journal: a small append-only file in the
// program folder that keeps every approval request from the moment it is
// sent until its outcome is settled (recorded in the store database,
// declined, or shown to the cashier). Each entry is written, flushed and
// fsync'ed before the caller goes on, so an approval the host gave survives
// a crash, a closed window or a busy store database. The card approvals of
// the day recorded in the store stay named in it, so that the row of one
// approval is never taken for another's. Card numbers enter it masked only;
// the file is created 0600.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

namespace payments {

// What is known of one request.
enum class JournalState {
    Sent,      // sent; no outcome known yet
    Approved,  // the host approved; the store record may still be missing
    Unknown,   // the exchange failed or the reply was damaged: may have been charged
    Settled,   // recorded, declined, or shown to the cashier
};

struct JournalEntry {
    QString id;
    QString kind;     // "card" or "cash"
    QString trdType;  // the request's trade type (D7, RA, CA, H1)
    QString sentAt;   // yyyyMMddHHmmss of the sending
    std::int64_t amount = 0;
    QString card;  // masked card or customer number
    QString billNo, saleDate, posNo;
    QString ref;  // a cancel's target row: BILLNO/ISEQ/SEQ of the approval or receipt
    JournalState state = JournalState::Sent;
    QString note;        // why it is unknown, or how it was settled
    QVariantMap record;  // the store row of an approval (column -> text)
};

class ApprovalJournal {
public:
    // The journal of the program folder (AppPath) as it is now.
    static ApprovalJournal& instance();
    // A journal on a file of its own (tests, tools).
    explicit ApprovalJournal(QString path);

    QString path() const { return m_path; }

    // Appends the sending of e; e.id is assigned. False when the entry could
    // not be made durable: the request must not be sent then.
    bool sent(JournalEntry& e);
    // The host approved; record holds the store row to write. Card values in
    // the record are kept masked. The line repeats the entry's own fields so
    // that it stands alone.
    bool approved(const QString& id, const QVariantMap& record);
    // The outcome cannot be known (failed exchange, damaged reply).
    bool unknown(const QString& id, const QString& why);
    // Nothing is left to do for the request. An approval recorded in W_VAN
    // (how kRecordedInVan) names its approval number when it is known.
    bool settled(const QString& id, const QString& how, const QString& approvalNo = {});

    // The entries not yet settled, in the order they were sent. A torn last
    // line (a crash in the middle of a write) is ignored. A journal that is
    // there but cannot be read whole answers no entries and *whole false
    // (lastError() says where and why): nothing may be decided from it.
    QList<JournalEntry> pending(bool* whole = nullptr) const;
    // The card approvals recorded in W_VAN through the journal that it still
    // keeps: those of the newest sale day stay through a prune, so a start
    // can tell their rows from the row of an entry left "sent". Each carries
    // its approval number in record["PASSNO"] when the journal learnt it.
    QList<JournalEntry> recorded() const;
    // The unsettled entry id, into e; false (e untouched) when there is none.
    bool pendingEntry(const QString& id, JournalEntry* e) const;
    // Rewrites the file with the unsettled entries and the recorded card
    // approvals of the newest sale day (atomic replace); refused while the
    // journal cannot be read whole.
    bool prune();

    QString lastError() const { return m_lastError; }
    // The last read of the journal failed: it stands until a read succeeds.
    bool unreadable() const { return m_unreadable; }

    // Reads the whole file at path into bytes; a file that is not there reads
    // as empty. False, with error set, when it cannot be read whole.
    using FileReader = std::function<bool(const QString& path, QByteArray* bytes, QString* error)>;
    // The reader of this journal (tests put in one that fails); empty: the
    // file system's.
    void setReader(FileReader reader) { m_reader = std::move(reader); }

private:
    // Every entry of the file in the order sent, settled ones too.
    QList<JournalEntry> entries(bool* whole) const;
    bool append(const QString& op, const QString& id, const QVariantMap& fields);

    QString m_path;
    mutable QString m_lastError;
    mutable bool m_unreadable = false;
    FileReader m_reader;
    // The fields of the entries this run sent, repeated on their "approved"
    // lines.
    QHash<QString, QVariantMap> m_sentFields;
};

// How an approval written to W_VAN is settled.
inline const QString kRecordedInVan = QStringLiteral("W_VAN");

// The masked form of a card number kept in the journal: the first eight
// digits, "****" and the rest of the number (cut at '=').
QString JournalCardText(const QString& track);

}  // namespace payments
