#pragma once
// The settings dialog's terminal download: the VAN registration of this
// terminal, for the two VAN kinds that offer it.
#include <QByteArray>
#include <QString>

struct DownloadResult {
    bool shown = false;  // a notice was shown
    QString notice;      // its text
    // VanGB 5 success (result code "0000"): Edit6 takes newSerial, even when
    // the host sent it blank.
    bool serialReceived = false;
    QString newSerial;
};

// VanGB 5: the reply of DownLoadRequest (result 0) up to its NUL: code at
// 62 (1-based, 4 characters), message at 86 (40), new serial at 131 (40).
DownloadResult ParseDownloadReply(const QByteArray& reply);

// STX "PAIR" FS "9900" FS regno(10) FS FS TermNO(15) FS FS ETX.
QByteArray KcpPairRequest(const QString& regno, const QString& termNo);

// Runs the download for VanGB (5 through the approval-link library, 10
// through the KCP module) and shows its notices. serial is Edit6's text,
// storeCode Edit4's. Other VanGB values do nothing.
DownloadResult RunTerminalDownload(const QString& serial, const QString& storeCode);
