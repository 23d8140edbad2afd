/*
 * Lays a mail out as numbered lines, header first and then slices of one base64 string, and works
 * out the exact upload size beforehand.
 */
#include "app/CrashReportMail.h"

namespace Tovra {
namespace Tool {

void CrashReportMail::Build(const std::string& address, const std::string& fileName, std::string base64,
                            size_t dumpSize) {
    header.clear();
    header.push_back("To: <" + address + ">");
    header.push_back("From: <" + address + ">");
    header.push_back("Subject: TALMOREX miniDump ");
    header.push_back("Content-Type: application/x-msdownload; name=\"" + fileName + "\"");
    header.push_back("Content-Transfer-Encoding: base64");
    header.push_back("Content-Disposition: attachment; filename=\"" + fileName + "\"");
    header.push_back("");
    body = std::move(base64);
    // 54 input bytes make 72 characters. A dump of 100 bytes gives 100 / 54 + 1 = 2 lines, of 72
    // and 64 characters; one of 108 bytes gives 3, the last one empty.
    bodyLines = dumpSize / kBytesPerLine + 1;
    total = 0;
    for (const std::string& line : header) {
        total += line.size() + 2;
    }
    total += body.size() + 2 * bodyLines;
}

const char* CrashReportMail::LineText(size_t i, size_t* length) const {
    if (i < header.size()) {
        *length = header[i].size();
        return header[i].data();
    }
    const size_t j = i - header.size();
    if (j >= bodyLines) {
        *length = 0;
        return nullptr;
    }
    const size_t start = j * kBodyLineLength;
    // The empty last line still gets a non-null pointer; nullptr is kept for an index past the
    // end.
    if (start >= body.size()) {
        *length = 0;
        return body.data() + body.size();
    }
    const size_t left = body.size() - start;
    *length = left < kBodyLineLength ? left : kBodyLineLength;
    return body.data() + start;
}

size_t CrashReportMail::LineLength(size_t i) const {
    size_t length = 0;
    if (!LineText(i, &length) && i >= LineCount()) {
        return 0;
    }
    // The 2 is the CR LF, as in the sums in Build.
    return length + 2;
}

}  // namespace Tool
}  // namespace Tovra
