/*
 * Runs the reporter process from its command line to its exit code. The arguments are checked
 * first, then the dialog and the prompt are shown, and only an OK calls the sender. The sender is
 * passed in as a function, so the sequence itself knows nothing of settings or mail.
 */
#include "app/CrashReporter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/CrashMailSettings.h"
#include "app/DumpMailer.h"
#include "app/FatalErrorDialog.h"
#include "platform/crash/CrashFilter.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Tool {

CrashReportUi::~CrashReportUi() {}

void DesktopCrashReportUi::ShowFatalErrorDialog() {
    if (Win::IsHeadless()) {
        return;  // no user: the dialog ends at once
    }
    FatalErrorDialog dialog;
    // A dialog that cannot be created is passed over; the submit prompt still follows.
    if (dialog.CreateDialog()) {
        dialog.DoModal();
    }
}

int DesktopCrashReportUi::AskSubmit() {
    if (Win::IsHeadless()) {
        return Win::Answer::Cancel;
    }
    return Win::ShowMessageBox(nullptr, kSubmitRequest, kFatalErrorCaption, Win::Box::OkCancel | Win::Box::IconWarning);
}

int RunCrashReport(const char* dumpName, CrashReportUi& ui, const DumpSender& send) {
    ui.ShowFatalErrorDialog();
    const int answer = ui.AskSubmit();
    if (answer == Win::Answer::Ok) {
        send(dumpName);
    } else {
        std::printf("The crash report %s was not sent.\n", dumpName);
        std::fflush(stdout);
    }
    return answer;
}

bool IsDumpFileName(const char* name) {
    if (!name) {
        return false;
    }
    const size_t length = std::strlen(name);
    // Five is one character plus ".dmp".
    if (length < 5 || length > 255 || std::strcmp(name + length - 4, ".dmp") != 0) {
        return false;
    }
    for (size_t i = 0; i < length - 4; ++i) {
        const char c = name[i];
        // With no slash or dot allowed before the ending, the name cannot lead out of the dump
        // folder: "3f-a1.dmp" passes, "../a.dmp" does not. Capital letters are refused as well.
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-' || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

int CrashReporterMain(int argc, char** argv) {
    // The count is tested first, so argv[1] and argv[2] are read only when they exist.
    if (argc != 3 || std::strcmp(argv[1], Crash::kReporterSwitch) != 0 || !IsDumpFileName(argv[2])) {
        std::fprintf(stderr, "usage: vistaleaf-crashreport %s DUMP_NAME.dmp\n", Crash::kReporterSwitch);
        return 2;
    }
    DesktopCrashReportUi ui;
    const int answer = RunCrashReport(argv[2], ui, [](const char* name) {
        CrashMailSettings settings;
        const std::string path = DefaultCrashMailSettingsPath();
        std::string error;
        // On failure settings keeps its defaults, with an empty address; Send then reports the
        // missing setting and mails nothing.
        if (!LoadCrashMailSettings(path, &settings, &error)) {
            std::printf("Crash-report mail settings: %s\n", error.c_str());
        }
        DumpMailer mailer(settings);
        return mailer.Send(name);
    });
    Win::Shutdown();
    // The exit code gives the user's answer, not the result of the transfer; 2 is kept for wrong
    // arguments.
    return answer == Win::Answer::Ok ? 0 : 1;
}

}  // namespace Tool
}  // namespace Tovra
