#pragma once
// Staff passwords in W_Staff.PWD: a salted PBKDF2-SHA256 hash,
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<32-byte key, base64>"
// with the password as UTF-8. Any other stored value is a legacy clear
// password: accepted once at login and then replaced by its hash.
// To make one by hand (demo data):
//   python3 -c "import hashlib,base64,os;s=os.urandom(16);print('pbkdf2-sha256$10000$'+
//     base64.b64encode(s).decode()+'$'+base64.b64encode(hashlib.pbkdf2_hmac('sha256',
//     b'PASSWORD',s,10000)).decode())"
#include <QByteArray>
#include <QString>

inline constexpr int kPasswordIterations = 10000;

QString HashPassword(const QString& clear);
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length);
bool IsPasswordHash(const QString& stored);

// Compares in constant time. legacyClear (optional) tells whether stored was
// a clear value, so the caller can replace it by its hash.
bool VerifyPassword(const QString& typed, const QString& stored, bool* legacyClear = nullptr);
