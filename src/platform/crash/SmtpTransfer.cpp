/*
 * Sends one mail through a libcurl that is opened at run time. The first SmtpTransfer or ErrorText
 * call makes Curl load the library and look up its functions, once for the process; later calls
 * share that table or the failure. Perform sets the options from the SmtpMail, runs the transfer
 * and blocks until it ends. While it runs, libcurl pulls the message through the caller's read
 * callback and passes its trace to DebugTrace, which asks TraceCommand what may be shown.
 */
#include "platform/crash/SmtpTransfer.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace Tovra {
namespace Crash {

namespace {
// Commands that carry no secret; everything else sent (the AUTH exchange
// above all) is traced as "(hidden)".
constexpr const char* kShownCommands[] = {"EHLO", "HELO", "STARTTLS", "MAIL FROM", "RCPT TO",
                                          "DATA", "QUIT", "RSET",     "NOOP"};

// Only text is folded to upper case, so prefix has to be given in upper case. The length is
// checked first because text need not be terminated.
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

// libcurl's data carries no terminator, hence the explicit size. A newline is added only where the
// data does not end with one.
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
    // libcurl expects 0 from a debug callback.
    return 0;
}

// libcurl and all it pulls in (TLS, Kerberos, LDAP...) are opened on the first
// mail, not at every start of the program.
const char* const kCurlSoname = "libcurl.so.4";

struct CurlApi {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* handle) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;
};

bool ResolveCurl(CurlApi* api) {
    // Kept open for the rest of the process, as a linked library would be.
    void* library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        std::fprintf(stderr, "The mail library %s cannot be loaded (%s): no mail is sent.\n", kCurlSoname,
                     why ? why : "unknown");
        return false;
    }
    bool complete = true;
    // Goes on after a missing function, so one run reports all that are absent. The cast target is
    // the type of the table's field, taken without the reference.
    auto resolve = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        if (!entry) {
            std::fprintf(stderr, "The mail library %s has no %s: no mail is sent.\n", kCurlSoname, name);
            complete = false;
        }
    };
    resolve(api->globalInit, "curl_global_init");
    resolve(api->easyInit, "curl_easy_init");
    resolve(api->easyCleanup, "curl_easy_cleanup");
    resolve(api->easySetopt, "curl_easy_setopt");
    resolve(api->easyPerform, "curl_easy_perform");
    resolve(api->easyStrerror, "curl_easy_strerror");
    resolve(api->slistAppend, "curl_slist_append");
    resolve(api->slistFreeAll, "curl_slist_free_all");
    // The global setup runs only with a complete table, and before any handle is made.
    return complete && api->globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

// The library's entry points, or null when it cannot be used.
const CurlApi* Curl() {
    static std::once_flag loaded;
    static CurlApi api;
    static bool usable = false;
    // A failed load is not tried again: usable stays false and each later call answers null.
    std::call_once(loaded, [] { usable = ResolveCurl(&api); });
    return usable ? &api : nullptr;
}
}  // namespace

SmtpTransfer::SmtpTransfer() {
    if (const CurlApi* curl = Curl()) {
        // Stays null when the library is missing or makes no handle; IsValid tells, and Perform
        // then answers CURLE_FAILED_INIT.
        handle = curl->easyInit();
    }
}

SmtpTransfer::~SmtpTransfer() {
    if (handle) {
        // A handle exists only if Curl() succeeded, and its answer does not change afterwards, so
        // no null check is needed.
        Curl()->easyCleanup(static_cast<CURL*>(handle));
    }
}

// Works from a list of what may be shown, so an unknown line is hidden, including AUTH itself and
// the encoded answers after it. The result is the list's own spelling: "mail from:<a>" answers
// "MAIL FROM". hidden must not be null.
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
    const CurlApi* curl = Curl();
    return curl ? curl->easyStrerror(static_cast<CURLcode>(code)) : "the mail library is not available";
}

int SmtpTransfer::Perform(const SmtpMail& mail) {
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl) {
        return CURLE_FAILED_INIT;
    }
    const CurlApi& api = *Curl();
    // libcurl keeps only a pointer to this list, so it may be freed only after easyPerform.
    curl_slist* recipients = api.slistAppend(nullptr, mail.recipient);
    api.easySetopt(curl, CURLOPT_USERNAME, mail.user);
    api.easySetopt(curl, CURLOPT_PASSWORD, mail.password);
    api.easySetopt(curl, CURLOPT_URL, mail.url);
    // With CURLUSESSL_ALL the transfer fails when the server offers no TLS, before the login is
    // sent.
    api.easySetopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    api.easySetopt(curl, CURLOPT_MAIL_FROM, mail.mailFrom);
    api.easySetopt(curl, CURLOPT_MAIL_RCPT, recipients);
    api.easySetopt(curl, CURLOPT_INFILESIZE, static_cast<long>(mail.uploadSize));
    api.easySetopt(curl, CURLOPT_READFUNCTION, mail.read);
    // Handed to the read callback during easyPerform, so what it points to must live until Perform
    // returns.
    api.easySetopt(curl, CURLOPT_READDATA, mail.readData);
    api.easySetopt(curl, CURLOPT_UPLOAD, 1L);
    api.easySetopt(curl, CURLOPT_VERBOSE, mail.trace ? 1L : 0L);
    api.easySetopt(curl, CURLOPT_DEBUGFUNCTION, DebugTrace);
    // The URL is always SMTP, the peer is verified, and a stalled server ends the transfer.
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 asks that the certificate's name match the host in the URL.
    api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (mail.caFile && *mail.caFile) {
        api.easySetopt(curl, CURLOPT_CAINFO, mail.caFile);
    }
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    api.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit above: less than 1 byte per second for 60 seconds ends the transfer.
    // There is no limit on the total time.
    api.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    const CURLcode result = api.easyPerform(curl);
    api.slistFreeAll(recipients);
    return static_cast<int>(result);
}

}  // namespace Crash
}  // namespace Tovra
