// The mail transfer opens libcurl on its first use: a process that never mails
// does not load it; the first transfer does, and its handle and texts work.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

#include "platform/crash/SmtpTransfer.h"
#include "support/FreshProcess.h"

namespace {

int SmtpTransferFindCurl(dl_phdr_info* info, size_t, void* found) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "libcurl")) {
        *static_cast<bool*>(found) = true;
    }
    return 0;
}

bool SmtpTransferCurlLoaded() {
    bool found = false;
    dl_iterate_phdr(&SmtpTransferFindCurl, &found);
    return found;
}

}  // namespace

// Another test's transfer would have loaded the library already: a fresh start runs this one alone.
TEST(SmtpTransferTest, LibraryIsOpenedOnTheFirstTransferOnly) {
    TestSupport::InFreshProcess([] {
        EXPECT_FALSE(SmtpTransferCurlLoaded()) << "libcurl is loaded at start";
        Tovra::Crash::SmtpTransfer transfer;
        ASSERT_TRUE(transfer.IsValid());
        EXPECT_TRUE(SmtpTransferCurlLoaded());
        // 7 is the library's "could not connect" result.
        EXPECT_STRNE("", Tovra::Crash::SmtpTransfer::ErrorText(7));
        EXPECT_STRNE("the mail library is not available", Tovra::Crash::SmtpTransfer::ErrorText(7));
        Tovra::Crash::SmtpTransfer second;
        EXPECT_TRUE(second.IsValid());
    });
}

TEST(SmtpTransferTest, UnreachableServerFailsWithTheLibrarysResult) {
    Tovra::Crash::SmtpTransfer transfer;
    ASSERT_TRUE(transfer.IsValid());
    Tovra::Crash::SmtpMail mail;
    // A port nothing listens on, on this machine: the connection is refused at once.
    mail.url = "smtp://127.0.0.1:1";
    mail.mailFrom = "<a@example.invalid>";
    mail.recipient = "<a@example.invalid>";
    mail.trace = false;
    mail.read = [](char*, size_t, size_t, void*) -> size_t { return 0; };
    const int result = transfer.Perform(mail);
    EXPECT_NE(0, result);
    EXPECT_STRNE("", Tovra::Crash::SmtpTransfer::ErrorText(result));
}
