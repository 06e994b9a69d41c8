/*
 * Has the customer key in a number on the sign pad and returns it as decoded text. The result
 * tells three outcomes apart: ran stays false when the pad isn't in use, refusal is set when the
 * pad can't be prepared, and otherwise code holds the library's answer with either text or
 * message.
 */
#include "payments/PadKeypad.h"

#include <array>

#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/Links.h"
#include "payments/TorviRoute.h"

namespace payments {

namespace {

constexpr int kKeypadBaud = 38400;
// The library writes at most 40 bytes; one more keeps the text terminated.
constexpr std::size_t kKeypadRoom = 41;

bool isPadModel(const QString& model) {
    return model == QStringLiteral("TVS-9000") || model == QStringLiteral("TVS-9010") ||
           model == QStringLiteral("TVS-9020");
}

}  // namespace

sale::PadKeypadResult ReadPadKeypad() {
    sale::PadKeypadResult r;
    if (!(SignPadNO > 0 && SignPadUse) || VanGB != 5) return r;
    r.ran = true;
    // The order matters: setSignpad runs only once the library is loaded and the model is a known
    // one.
    if (!Pad().available() || !isPadModel(TorviSignModel) ||
        Pad().setSignpad(cp949::encode(TorviSignModel)) != 0) {
        r.refusal = QStringLiteral("서명패드기종을 선택하지않았거나 잘못선택하셨습니다.");
        return r;
    }
    std::array<char, kKeypadRoom> buffer{};
    r.code = Pad().keypad(SignPadNO, kKeypadBaud, buffer.data());
    buffer.back() = '\0';
    if (r.code == 0)
        r.text = cp949::decode(std::string(buffer.data()));
    else
        r.message = PinResultText(r.code);
    return r;
}

}  // namespace payments
