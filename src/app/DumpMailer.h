#pragma once
// Mails a crash dump from "DumpFile/" to the crash-report account: base64
// encoding with progress for large files, the message, and the transfer.
// Progress and prompts go to its console output; keys come from the terminal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/CrashMailSettings.h"
#include "app/CrashReportMail.h"

namespace Tovra {
namespace Tool {

class DumpMailer {
public:
    // Dumps of this size and more ask first whether to go on.
    static constexpr int64_t kLargeFileSize = 256001;

    explicit DumpMailer(CrashMailSettings settings);

    // Stores the name, builds the message and sends it. Without the settings a
    // mail needs it says so on its output and sends nothing. Answers whether
    // the mail went out.
    bool Send(const char* fileName);
    // Opens and encodes the dump, builds the message; answers its total
    // length. A missing dump prints "File not found!!!" and ends the process
    // with 1; "x" at the large-file prompt ends it with 0.
    size_t BuildMessage();
    // Appends the base64 of the whole stream to out.
    void EncodeBase64(FILE* stream, std::string* out, int64_t lineCount);
    // Called once per 3-byte group.
    void ReportProgress(int64_t lineCount);
    // The upload read callback: one message line per call.
    static size_t ReadLine(char* buffer, size_t size, size_t count, void* position);

    void SetFileName(const char* name) { fileName = name ? name : ""; }
    void SetDumpFolder(std::string folder) { dumpFolder = std::move(folder); }
    void SetOutput(FILE* stream) { output = stream; }
    void SetKeyReader(std::function<int()> reader) { readKey = std::move(reader); }
    const CrashReportMail& Mail() const { return mail; }
    bool GetShowProgress() const { return showProgress; }

private:
    void PrintLargeFilePrompt();

    CrashMailSettings settings;
    std::string dumpFolder{"DumpFile"};
    FILE* output = stdout;
    std::function<int()> readKey;
    CrashReportMail mail;

    std::string fileName;
    bool showProgress = false;
    int32_t groupCount = 0;
    int32_t groupsInLine = 0;
    int64_t linesInStep = 0;
    int32_t stepCount = 0;
    int32_t percent = 0;
};

}  // namespace Tool
}  // namespace Tovra
