#include "platform/crash/SmtpTransfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace Tovra {
namespace Crash {

namespace {
// Commands that carry no secret; everything else sent (the AUTH exchange
// above all) is traced as "(hidden)".
constexpr const char* kShownCommands[] = {"EHLO", "HELO", "STARTTLS", "MAIL FROM", "RCPT TO",
                                          "DATA", "QUIT", "RSET",     "NOOP"};

bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (length < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

void TraceLine(const char* mark, const char* data, size_t size) {
    std::fputs(mark, stderr);
    std::fwrite(data, 1, size, stderr);
    if (size == 0 || data[size - 1] != '\n') {
        std::fputc('\n', stderr);
    }
}

int DebugTrace(CURL*, curl_infotype type, char* data, size_t size, void*) {
    switch (type) {
        case CURLINFO_TEXT:
            TraceLine("* ", data, size);
            break;
        case CURLINFO_HEADER_IN:
            // Server challenges during authentication are hidden with the answers.
            if (StartsWithNoCase(data, size, "334")) {
                TraceLine("< ", "334 (hidden)", 12);
            } else {
                TraceLine("< ", data, size);
            }
            break;
        case CURLINFO_HEADER_OUT: {
            bool hidden = false;
            SmtpTransfer::TraceCommand(data, size, &hidden);
            if (hidden) {
                TraceLine("> ", "(hidden)", 8);
            } else {
                TraceLine("> ", data, size);
            }
            break;
        }
        default:
            break;  // message data and TLS records are not traced
    }
    return 0;
}

std::once_flag globalInit;
}  // namespace

SmtpTransfer::SmtpTransfer() {
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle = curl_easy_init();
}

SmtpTransfer::~SmtpTransfer() {
    if (handle) {
        curl_easy_cleanup(static_cast<CURL*>(handle));
    }
}

const char* SmtpTransfer::TraceCommand(const char* line, size_t length, bool* hidden) {
    for (const char* command : kShownCommands) {
        if (StartsWithNoCase(line, length, command)) {
            *hidden = false;
            return command;
        }
    }
    *hidden = true;
    return "(hidden)";
}

const char* SmtpTransfer::ErrorText(int code) {
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

int SmtpTransfer::Perform(const SmtpMail& mail) {
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl) {
        return CURLE_FAILED_INIT;
    }
    curl_slist* recipients = curl_slist_append(nullptr, mail.recipient);
    curl_easy_setopt(curl, CURLOPT_USERNAME, mail.user);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, mail.password);
    curl_easy_setopt(curl, CURLOPT_URL, mail.url);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mail.mailFrom);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE, static_cast<long>(mail.uploadSize));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, mail.read);
    curl_easy_setopt(curl, CURLOPT_READDATA, mail.readData);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, mail.trace ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, DebugTrace);
    // The URL is always SMTP, the peer is verified, and a stalled server ends the transfer.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (mail.caFile && *mail.caFile) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, mail.caFile);
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    return static_cast<int>(result);
}

}  // namespace Crash
}  // namespace Tovra
