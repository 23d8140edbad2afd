#pragma once
// One SMTP submission through libcurl: TLS required for the whole connection
// (STARTTLS), the peer's certificate verified, and a trace on standard error
// that never shows the authentication exchange or the message itself.
#include <cstddef>

namespace Tovra {
namespace Crash {

// Hands over the next part of the message (libcurl's read callback shape).
using SmtpReadCallback = size_t (*)(char* buffer, size_t size, size_t count, void* data);

struct SmtpMail {
    const char* user = "";
    const char* password = "";
    const char* url = "";        // "smtp://HOST:PORT"
    const char* mailFrom = "";   // "<address>"
    const char* recipient = "";  // "<address>"
    const char* caFile = "";     // trusted certificates; "" uses the system's
    long long uploadSize = 0;
    SmtpReadCallback read = nullptr;
    void* readData = nullptr;
    bool trace = true;
};

class SmtpTransfer {
public:
    SmtpTransfer();
    ~SmtpTransfer();
    SmtpTransfer(const SmtpTransfer&) = delete;
    SmtpTransfer& operator=(const SmtpTransfer&) = delete;

    // Whether the transfer handle could be made.
    bool IsValid() const { return handle != nullptr; }
    // Sends the mail; 0 on success, else the transfer's result code.
    int Perform(const SmtpMail& mail);
    static const char* ErrorText(int code);

    // The trace line shown for a command sent to the server: the command
    // itself, or "(hidden)" for anything that may carry a credential.
    static const char* TraceCommand(const char* line, size_t length, bool* hidden);

private:
    void* handle = nullptr;
};

}  // namespace Crash
}  // namespace Tovra
