#pragma once
// The crash-report message: six header lines and an empty one, then the dump
// in base64 cut into lines of 72 characters; every line ends in CR LF. The
// base64 text is kept once; lines are cut from it as they are handed over.
#include <cstddef>
#include <string>
#include <vector>

namespace Tovra {
namespace Tool {

class CrashReportMail {
public:
    static constexpr size_t kBodyLineLength = 72;
    // Input bytes per full body line.
    static constexpr size_t kBytesPerLine = 54;

    // Builds the message around the base64 text of a dump of dumpSize bytes.
    void Build(const std::string& address, const std::string& fileName, std::string base64, size_t dumpSize);

    size_t LineCount() const { return header.size() + bodyLines; }
    // Line i without its line end, and its length with it.
    const char* LineText(size_t i, size_t* length) const;
    size_t LineLength(size_t i) const;
    // The sum of every line's length, line ends included: the upload size.
    size_t TotalLength() const { return total; }
    const std::vector<std::string>& HeaderLines() const { return header; }
    size_t BodyLineCount() const { return bodyLines; }

private:
    std::vector<std::string> header;  // without line ends
    std::string body;                 // base64, unbroken
    size_t bodyLines = 0;
    size_t total = 0;
};

// Where the upload read callback is in the message.
struct MailReadPosition {
    const CrashReportMail* mail = nullptr;
    size_t lineIndex = 0;
    size_t offset = 0;  // bytes of the current line already handed over
};

}  // namespace Tool
}  // namespace Tovra
