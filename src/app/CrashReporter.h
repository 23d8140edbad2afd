#pragma once
// The crash reporter process, started by the crash handler on a written dump:
// dialog 310, the submit prompt, and the mail on the user's OK. Without a user
// (headless) the dialog ends at once and the prompt answers Cancel, so nothing
// is ever mailed without consent.
#include <functional>

namespace Tovra {
namespace Tool {

class CrashReportUi {
public:
    virtual ~CrashReportUi();
    virtual void ShowFatalErrorDialog() = 0;
    // Win::Answer::Ok or Win::Answer::Cancel.
    virtual int AskSubmit() = 0;
};

// Dialog 310 and a message box on the display; headless, no dialog and Cancel.
class DesktopCrashReportUi : public CrashReportUi {
public:
    void ShowFatalErrorDialog() override;
    int AskSubmit() override;
};

using DumpSender = std::function<bool(const char* dumpName)>;

// The dialog, the prompt, and send on OK; answers the prompt's answer.
int RunCrashReport(const char* dumpName, CrashReportUi& ui, const DumpSender& send);

// A dump's own file name: no folder, only the characters its name is made of, ending ".dmp".
bool IsDumpFileName(const char* name);

// `vistaleaf-crashreport --crash-report NAME`: answers the exit code.
int CrashReporterMain(int argc, char** argv);

}  // namespace Tool
}  // namespace Tovra
