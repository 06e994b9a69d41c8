#pragma once
// The campaign rule download at start-up and the load of the rule engine.
#include <QString>
#include <functional>

namespace payments {

struct RuleDownloadResult {
    bool ran = false;  // a download was attempted for this VanGB
    int status = 0;
    QString message;  // for lMsg and the error log (empty: lMsg stays)
    // The FDIK download reports on the second status line (Label1) and
    // adds its success to the log lines (Memo1); lMsg stays for the engine.
    QString label1;
    QString memo;
    int waitMs = 0;  // pause before the rule engine is loaded
};

// Downloads the rule files by VanGB into the current directory (the
// program folder, made current first): VanGB 5 through Draskel, 1 (KSNET),
// 2 (FDIK) and 6/16/26 (KIS) through their client libraries; progress gets
// the bar's percentage where the download reports one. The KSNET download
// runs loadEngine itself once the files are in, before its final message.
RuleDownloadResult DownloadRules(const std::function<void(int)>& progress = {},
                                 const std::function<void()>& loadEngine = {});
QString RuleStatusText(int status);

struct RuleLoadResult {
    int code = 0;
    QString text;
};
// VT_SetConfigData + VT_Load; the text is RuleLoadText of the code.
RuleLoadResult LoadRuleEngine();
// What the dialog shows for a VT_Load result: 0 and each code the engine
// documents have their text; any other is the code followed by "기타오류".
QString RuleLoadText(int code);

}  // namespace payments
