/*
 * Turns a password into one text that carries its own iteration count and salt, and checks typed
 * passwords against it. Hashing and checking share one derivation, and the check takes count and
 * salt from the stored text, so older hashes still verify after kPasswordIterations changes. A
 * stored value without the prefix is compared as clear text and reported through legacyClear.
 */
#include "core/session/Password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// 32 bytes is one SHA-256 output, so a single block is enough; VerifyPassword insists on the same
// key length.
QByteArray derive(const QString& clear, const QByteArray& salt, int iterations) {
    return Pbkdf2Sha256(clear.toUtf8(), salt, iterations, 32);
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Length is not secret here (a hash has a fixed length); the contents are.
    if (a.size() != b.size()) return false;
    // Collects the differing bits of all bytes without leaving early; one unequal byte makes it
    // nonzero for good.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

}  // namespace

// PBKDF2 with HMAC-SHA256 on QtCore alone: the network module that carries
// Qt's own copy would be loaded at every start for this one function.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length) {
    if (iterations < 1 || length < 1) return {};
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    key.reserve(length);
    // Blocks count from 1 and enter the MAC as four big-endian bytes. A length of 40 takes two
    // blocks, 64 bytes, cut to 40 at the end.
    for (quint32 block = 1; key.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the salted result above is the first iteration; with iterations 1
        // the loop does not run.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype b = 0; b < t.size(); ++b) t[b] = char(t[b] ^ u[b]);
        }
        key += t;
    }
    key.truncate(length);
    return key;
}

QString HashPassword(const QString& clear) {
    QByteArray salt(16, '\0');
    // Fills the 16 bytes as four 32-bit words, so the salt size must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray key = derive(clear, salt, kPasswordIterations);
    return kPrefix + '$' + QString::number(kPasswordIterations) + '$' +
           QString::fromLatin1(salt.toBase64()) + '$' + QString::fromLatin1(key.toBase64());
}

bool IsPasswordHash(const QString& stored) {
    return stored.startsWith(kPrefix + '$');
}

bool VerifyPassword(const QString& typed, const QString& stored, bool* legacyClear) {
    if (legacyClear) *legacyClear = false;
    if (!IsPasswordHash(stored)) {
        if (legacyClear) *legacyClear = true;
        // A clear value compares as hashes so the time does not depend on
        // where the texts first differ.
        const QByteArray a = QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256);
        const QByteArray b = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256);
        return sameBytes(a, b);
    }
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound limits how long a stored count can keep the login busy.
    if (!ok || iterations < 1 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || key.size() != 32) return false;
    return sameBytes(derive(typed, salt, iterations), key);
}
