/*
 * Collects a customer signature on one of the KIS pads and leaves it as a bitmap in the program
 * folder. RunKisPad picks the session class by VAN value, fills it in and hands it to the
 * installed runner, which answers its modal result. One session writes a picture and converts it
 * with a separate library; the other lets the pad control write the files. Both finish through the
 * shared close, and a failed step leaves the session open so that it can be tried again or
 * cancelled.
 */
#include "payments/routes/KisSignPads.h"

#include <QFile>

#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/Links.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteServices.h"

namespace payments::routes {
namespace {

constexpr int kSigPlusBaud = 19200;
constexpr int kKisPadBaud = 57600;
// The SigPlus control's raw picture, used only as input for the conversion into the final bitmap.
const char kTempSign[] = "tempsign.bmp";

OutsideLibrary& convLibrary() {
    static OutsideLibrary real(QStringLiteral("KisConvBMP"));
    return routeServices().kisConvLibrary ? *routeServices().kisConvLibrary : real;
}

// The name is appended directly, so AppPath must already end in a separator.
QString inProgramFolder(const char* name) {
    return AppPath + QLatin1String(name);
}

const QString kSaveFailed =
    QStringLiteral("전자서명 데이터 파일 저장오류\r취소후 다시 시도하십시요.");
const QString kPictureFailed =
    QStringLiteral("전자서명 데이터 파일 저장요청오류\r취소후 다시 시도하십시요.");
const QString kNoSignature = QStringLiteral("전자서명 데이터 요청오류\r취소후 다시 시도하십시요.");

}  // namespace

void KisPadSession::close(int result) {
    // The first result wins, so closed is emitted once at most. The result is stored before the
    // signal, so a receiver can already read it.
    if (modalResult != mrNone) return;
    modalResult = result;
    emit closed(result);
}

SigPlusPadSession::SigPlusPadSession(std::unique_ptr<qplatform::SigPlusControl> control,
                                     QObject* parent)
    : KisPadSession(parent), m_sig(std::move(control)) {
    // Approval is possible at once here, while the other session waits until its pad has accepted
    // the signing data.
    approveEnabled = true;
}

void SigPlusPadSession::FormShow() {
    // Port and speed are set before the control is opened, and the tablet is switched on last.
    m_sig->setTabletComPort(SignPadNO);
    m_sig->setTabletBaudRate(kSigPlusBaud);
    m_sig->setDisplayPenWidth(1);
    m_sig->setImagePenWidth(1);
    m_sig->setTabletLogicalXSize(128);
    m_sig->setTabletLogicalYSize(64);
    m_sig->open();
    m_sig->setTabletState(1);
}

void SigPlusPadSession::ApproveClick() {
    using ConvFn = int (*)(const char*, const char*);
    // Checked before the picture is written, so a missing converter leaves no new temporary file.
    if (!convLibrary().load()) {
        ShowMsgBox(QStringLiteral("BMP변환 파일이 없습니다."), kMsgNotice);
        return;
    }
    m_sig->setImageFileFormat(2);
    m_sig->writeImageFile(inProgramFolder(kTempSign));
    const auto conv = convLibrary().function<ConvFn>("ConvTopazBMP");
    if (!conv) {
        ShowMsgBox(QStringLiteral("변환모듈오류"), kMsgNotice);
        return;
    }
    // Both paths are held in named arrays because the converter gets raw pointers that must stay
    // valid through the call.
    const QByteArray source = inProgramFolder(kTempSign).toLocal8Bit();
    const QByteArray target = inProgramFolder(kSignBitmap).toLocal8Bit();
    if (conv(source.constData(), target.constData()) != 0) {
        ShowMsgBox(QStringLiteral("변환중오류2"), kMsgNotice);
        return;
    }
    // The converter is released after success and loaded again by the next signature; conv must
    // not be called after this.
    convLibrary().unload();
    close(mrOk);
}

void SigPlusPadSession::CancelClick() {
    close(mrCancel);
}

KisSignPadSession::KisSignPadSession(bool ms3, std::unique_ptr<qplatform::KisSignControl> control,
                                     QObject* parent)
    : KisPadSession(parent), m_ms3(ms3), m_pad(std::move(control)) {
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        Timer1Timer();
        emit changed();
    });
    if (m_ms3)
        connect(m_pad.get(), &qplatform::KisSignControl::OnPadError, this,
                [] { ShowMsgBox(QStringLiteral("싸인패드 연결이 비정상적입니다."), kMsgNotice); });
    // The pad is started a second later, from the event loop. That gives RunKisPad time to set
    // CardNumber and SignInfo, which Timer1Timer reads.
    m_timer1.start();
}

void KisSignPadSession::Timer1Timer() {
    m_timer1.stop();
    // For the setup calls 1 means failure. Each failure returns early and leaves approval
    // disabled.
    if (m_pad->setPort(SignPadNO) == 1) {
        ShowMsgBox(QStringLiteral("포트설정오류"), kMsgNotice);
        return;
    }
    if (m_pad->setSpeed(kKisPadBaud) == 1) {
        ShowMsgBox(QStringLiteral("통신속도설정오류"), kMsgNotice);
        return;
    }
    Label1 = QStringLiteral("고객서명을 입력받으세요");
    // Only the low 16 bits of the answer count: 0x10001 would also compare equal to 1.
    if (static_cast<std::int16_t>(m_pad->startSign(CardNumber, SignInfo)) == 1) {
        ShowMsgBox(QStringLiteral("승인정보설정오류"), kMsgNotice);
        return;
    }
    approveEnabled = true;
}

void KisSignPadSession::ApproveClick() {
    int status = 0;
    QString data;
    m_pad->takeSignature(&status, &data);
    // Without a finished signature the session stays open, so the customer can still sign and the
    // clerk can press again.
    if (status != 1) {
        ShowMsgBox(kNoSignature, kMsgNotice);
        return;
    }
    const QString file = inProgramFolder(kSignBitmap);
    // Only the MS3 model needs this separate picture step, and it comes before the signature
    // files.
    if (m_ms3 && static_cast<std::int16_t>(m_pad->writePicture(file)) == 1) {
        ShowMsgBox(kPictureFailed, kMsgNotice);
        return;
    }
    // This call reports its failure as 9, not 1 like the others.
    if (static_cast<std::int16_t>(m_pad->writeSignFiles(CardNumber, SignInfo, file)) == 9) {
        ShowMsgBox(kSaveFailed, kMsgNotice);
        return;
    }
    close(mrOk);
}

void KisSignPadSession::CancelClick() {
    // The pad is told to stop before closed is emitted, as a receiver may end the session.
    m_pad->cancel();
    close(mrCancel);
}

void setKisPadRunner(KisPadRunner runner) {
    routeServices().kisPadRunner = std::move(runner);
}

int RunKisPad(int vanGB, const QString& cardNumber, const QString& signInfo) {
    const RouteServices& services = routeServices();
    // An installed factory supplies the control itself, so the check for an installed pad module
    // is skipped.
    const bool fake = vanGB == 6 ? bool(services.sigPlusFactory) : bool(services.kisSignFactory);
    // Every value other than 6 and 16 is handled as the DS1 pad.
    const QString control = vanGB == 6    ? QStringLiteral("SigPlus")
                            : vanGB == 16 ? QStringLiteral("KisvanMS3")
                                          : QStringLiteral("KisvanDS1");
    // Answering mrCancel makes the payment stop before anything is sent.
    if (!fake && !PadControlThere(control, QStringLiteral("KIS 서명패드 모듈이 없습니다.")))
        return mrCancel;
    std::unique_ptr<KisPadSession> session;
    if (vanGB == 6) {
        session = std::make_unique<SigPlusPadSession>(
            services.sigPlusFactory ? services.sigPlusFactory()
                                    : std::make_unique<qplatform::SigPlusStandIn>());
    } else {
        const bool ms3 = vanGB == 16;
        auto pad = services.kisSignFactory ? services.kisSignFactory(ms3)
                                           : std::make_unique<qplatform::KisSignStandIn>(
                                                 ms3 ? qplatform::KisSignStandIn::Model::MS3
                                                     : qplatform::KisSignStandIn::Model::DS1);
        auto s = std::make_unique<KisSignPadSession>(ms3, std::move(pad));
        s->CardNumber = cardNumber;
        s->SignInfo = signInfo;
        session = std::move(s);
    }
    // Without a runner nobody could sign, so this counts as a cancelled signature.
    if (!routeServices().kisPadRunner) return mrCancel;
    // The session is destroyed on return, so the runner must block until it is closed and keep no
    // reference to it.
    return routeServices().kisPadRunner(*session);
}

void setKisPadFactories(SigPlusFactory sigPlus, KisSignFactory kisSign) {
    // An empty function restores the default control for that pad family.
    routeServices().sigPlusFactory = std::move(sigPlus);
    routeServices().kisSignFactory = std::move(kisSign);
}

void setKisConvLibrary(OutsideLibrary* library) {
    // Borrowed, not owned; nullptr brings back the real converter.
    routeServices().kisConvLibrary = library;
}

}  // namespace payments::routes
