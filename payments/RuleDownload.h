#pragma once
// The campaign rule download at start-up and the load of the rule engine.
#include <QString>
#include <functional>

namespace payments {

struct RuleDownloadResult {
    bool ran = false;  // a download was attempted for this VanGB
    int status = 0;
    QString message;  // for lMsg and the error log (empty: lMsg stays)
    int waitMs = 0;   // pause before the rule engine is loaded
};

// Downloads the rule files by VanGB into the current directory (the
// program folder, made current first): VanGB 5 through Draskel, 1 (KSNET),
// 2 (FDIK) and 6/16/26 (KIS) through their client libraries; progress gets the bar's
// percentage where the download reports one.
RuleDownloadResult DownloadRules(const std::function<void(int)>& progress = {});
QString RuleStatusText(int status);

struct RuleLoadResult {
    int code = 0;
    QString text;
};
// VT_SetConfigData + VT_Load; the text is the engine's own for the code.
RuleLoadResult LoadRuleEngine();

}  // namespace payments
