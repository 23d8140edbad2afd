/*
 * Turns a dump file into a base64 mail and feeds it to the SMTP transfer line by line. Send checks
 * the settings, has BuildMessage read and encode the file, and then starts the transfer, which
 * pulls the text through ReadLine. The position passed to ReadLine carries the state between its
 * calls, while the progress counters live in the mailer. The upload size given beforehand has to
 * match the bytes ReadLine hands over, so both count two bytes of line end per line.
 */
#include "app/DumpMailer.h"

#include <cstdlib>
#include <cstring>

#include "foundation/OsFileSystem.h"
#include "platform/crash/ConsoleKey.h"
#include "platform/crash/SmtpTransfer.h"

namespace Tovra {
namespace Tool {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of 3, so a full block encodes without a remainder.
constexpr size_t kReadBlock = 3 * 4096;
// Clears the terminal and puts the cursor home; no shell is started for it.
constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
}  // namespace

// Keys come from the console unless SetKeyReader puts another reader in place.
DumpMailer::DumpMailer(CrashMailSettings mailSettings)
    : settings(std::move(mailSettings)), readKey(Crash::ReadConsoleKey) {}

// Printed before encoding and again by ReportProgress, which clears the screen.
void DumpMailer::PrintLargeFilePrompt() {
    std::fprintf(output,
                 "Larger Files take longer to encode, Please be patient.\n"
                 "Otherwise push X to exit program now.\n\n"
                 "(Push Anykey to Continue)\n");
}

bool DumpMailer::Send(const char* name) {
    SetFileName(name);
    // Checked before the dump is opened, so no time goes into encoding a mail that cannot be sent.
    if (const char* missing = settings.Missing()) {
        std::fprintf(output, "The crash-report mail has no %s setting: nothing is sent.\n", missing);
        std::fflush(output);
        return false;
    }
    Crash::SmtpTransfer transfer;
    const size_t length = BuildMessage();
    if (!transfer.IsValid()) {
        return false;
    }
    const std::string url = "smtp://" + settings.host + ":" + std::to_string(settings.port);
    const std::string address = "<" + settings.address + ">";
    // The request keeps bare pointers to position, url, address and the settings' strings, so all
    // of them must outlive Perform.
    MailReadPosition position;
    position.mail = &mail;
    Crash::SmtpMail request;
    request.user = settings.address.c_str();
    request.password = settings.password.c_str();
    request.url = url.c_str();
    request.mailFrom = address.c_str();
    request.recipient = address.c_str();
    request.caFile = settings.caFile.c_str();
    request.uploadSize = static_cast<long long>(length);
    request.read = &DumpMailer::ReadLine;
    request.readData = &position;
    std::fflush(output);
    const int result = transfer.Perform(request);
    if (result != 0) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", Crash::SmtpTransfer::ErrorText(result));
        std::fflush(stderr);
    }
    // Drops the encoded dump, which is a third larger than the file; Mail() is empty after a
    // transfer, failed or not.
    mail = CrashReportMail();
    return result == 0;
}

size_t DumpMailer::BuildMessage() {
    const std::string path = dumpFolder + "/" + fileName;
    FILE* stream = FileIO::Os::OpenFile(path.c_str(), "rb");
    if (!stream) {
        std::fprintf(output, "File not found!!!\n");
        std::fflush(output);
        readKey();
        std::exit(1);
    }
    int64_t size = 0;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long end = std::ftell(stream);
        size = end > 0 ? end : 0;
    }
    std::fseek(stream, 0, SEEK_SET);
    // The prompt comes before any encoding, and going on is what turns progress output on.
    if (size >= kLargeFileSize) {
        PrintLargeFilePrompt();
        std::fflush(output);
        const int key = readKey();
        if (key == 'x' || key == 'X') {
            std::fclose(stream);
            std::exit(0);
        }
        showProgress = true;
    }
    std::fprintf(output, "\nEncoding %s please be patient...\n", fileName.c_str());
    const int64_t lineCount = size / static_cast<int64_t>(CrashReportMail::kBytesPerLine) + 1;
    std::string base64;
    // Room for the padded text: 100 bytes need (100 + 2) / 3 * 4 = 136 characters.
    base64.reserve(static_cast<size_t>((size + 2) / 3 * 4));
    EncodeBase64(stream, &base64, lineCount);
    std::fclose(stream);
    if (showProgress) {
        std::fprintf(output, "\n\n");
    }
    std::fflush(output);
    // The line count follows the bytes actually read, should the file change meanwhile.
    size_t encoded = base64.size() / 4 * 3;
    // Each padding sign stands for one byte not there: 136 characters make 102 bytes, less two
    // signs gives the 100 that were read.
    for (size_t k = base64.size(); k > 0 && base64[k - 1] == '=' && encoded > 0; --k) {
        --encoded;
    }
    mail.Build(settings.address, fileName, std::move(base64), encoded);
    return mail.TotalLength();
}

// Reads block by block and moves the one or two bytes left of an incomplete group to the front for
// the next read. Padding is written only at the end of the stream, since it may stand only at the
// end of the text. A read error ends the loop like the end of the file, keeping what was read.
void DumpMailer::EncodeBase64(FILE* stream, std::string* out, int64_t lineCount) {
    unsigned char block[kReadBlock];
    size_t carried = 0;  // bytes of an incomplete group kept for the next read
    for (;;) {
        // At most 2 bytes are carried, so there is room to read and n == 0 means the end or an
        // error.
        const size_t n = std::fread(block + carried, 1, kReadBlock - carried, stream);
        const size_t available = carried + n;
        const bool end = n == 0 || std::feof(stream) || std::ferror(stream);
        // Whole groups straight into the text; progress only when it is shown.
        const size_t groups = available / 3;
        const size_t at = out->size();
        out->resize(at + groups * 4);
        // Without a whole group this points at the string's terminator and nothing is written
        // through it.
        char* text = &(*out)[at];
        size_t i = 0;
        for (size_t g = 0; g < groups; ++g, i += 3, text += 4) {
            // Three bytes form one 24-bit number, cut into four 6-bit indexes from the top; the
            // mask keeps each below 64.
            const uint32_t v = (uint32_t(block[i]) << 16) | (uint32_t(block[i + 1]) << 8) | block[i + 2];
            text[0] = kAlphabet[(v >> 18) & 63];
            text[1] = kAlphabet[(v >> 12) & 63];
            text[2] = kAlphabet[(v >> 6) & 63];
            text[3] = kAlphabet[v & 63];
        }
        if (showProgress) {
            for (size_t g = 0; g < groups; ++g) {
                ReportProgress(lineCount);
            }
        }
        carried = available - i;
        if (end) {
            if (carried > 0) {
                // Missing bytes count as zero bits: a single byte 0x4D gives the indexes 19 and
                // 16, so "TQ==".
                const uint32_t v = (uint32_t(block[i]) << 16) | (carried > 1 ? uint32_t(block[i + 1]) << 8 : 0);
                const char group[4] = {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63],
                                       carried > 1 ? kAlphabet[(v >> 6) & 63] : '=', '='};
                out->append(group, 4);
                ReportProgress(lineCount);
            }
            return;
        }
        std::memmove(block, block + i, carried);
    }
}

void DumpMailer::ReportProgress(int64_t lineCount) {
    if (!showProgress) {
        return;
    }
    ++groupCount;
    ++groupsInLine;
    // 18 groups are 54 bytes, one body line of the mail.
    if (groupsInLine == 18) {
        ++linesInStep;
        groupsInLine = 0;
    }
    // A step is a hundredth of the lines. A dump of 540000 bytes has 10001 lines, so 100 lines
    // make a step and ten steps, 54000 bytes, redraw the screen. The size that turns progress on
    // gives at least 4741 lines, which keeps the step at 47 or more.
    if (linesInStep == lineCount / 100) {
        ++stepCount;
        linesInStep = 0;
    }
    if (stepCount == 10) {
        std::fputs(kClearScreen, output);
        PrintLargeFilePrompt();
        std::fprintf(output, "\nEncoding %s please be patient...\n", fileName.c_str());
        std::fprintf(output, "%d%%", percent);
        stepCount = 0;
        percent += 10;
    }
    // A dot for every 10000 groups, 30000 bytes, counted apart from the steps. If no percentage
    // has been shown yet, 0% goes first.
    if (groupCount == 10000) {
        if (percent == 0) {
            std::fprintf(output, " 0%%");
            percent = 10;
        }
        std::fputc('.', output);
        groupCount = 0;
    }
}

// Hands over the current line or the part of it that fits, and moves the position on. Zero tells
// the transfer that the message is over; it cannot come earlier while the buffer has room, as even
// an empty line yields its two line-end bytes.
size_t DumpMailer::ReadLine(char* buffer, size_t size, size_t count, void* data) {
    MailReadPosition* position = static_cast<MailReadPosition*>(data);
    if (size == 0 || count == 0 || !position || !position->mail) {
        return 0;
    }
    const CrashReportMail& mail = *position->mail;
    if (position->lineIndex >= mail.LineCount()) {
        return 0;
    }
    size_t textLength = 0;
    const char* text = mail.LineText(position->lineIndex, &textLength);
    const size_t lineLength = textLength + 2;
    // A line longer than the transfer's buffer goes over in parts.
    const size_t room = size * count;
    // With room for 50 bytes, a 72-character line goes over as 50 and then 24 bytes, line end
    // included.
    const size_t part = lineLength - position->offset < room ? lineLength - position->offset : room;
    for (size_t k = 0; k < part; ++k) {
        const size_t at = position->offset + k;
        // The line end is not stored in the mail: the index just past the text gives CR and the
        // next one LF, so a split may even fall between them.
        buffer[k] = at < textLength ? text[at] : (at == textLength ? '\r' : '\n');
    }
    position->offset += part;
    // The next line starts only once this one, with its line end, has gone out in full.
    if (position->offset == lineLength) {
        ++position->lineIndex;
        position->offset = 0;
    }
    return part;
}

}  // namespace Tool
}  // namespace Tovra
