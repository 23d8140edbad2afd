// The crash-report mail: its exact lines, the base64 body, the upload size,
// the prompts, and sending to a local SMTP server with STARTTLS.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "CrashMailTestSupport.h"
#include "app/CrashMailSettings.h"
#include "app/DumpMailer.h"
#include "foundation/Debugger.h"
#include "support/FifoWatch.h"
#include "support/TestFolders.h"

using Tovra::Tool::CrashMailSettings;
using Tovra::Tool::CrashReportMail;
using Tovra::Tool::DumpMailer;
using Tovra::Tool::MailReadPosition;

namespace {

const char* kName = "2016-12-13_01-02-03_1a2b_3c4d.dmp";

// Puts a dump where the mailer is told to look, in the DumpFile subfolder. The result of mkdir is
// ignored, so an existing folder is fine, and the temporary stream closes the file before the
// function returns.
void WriteDump(const TestSupport::ScratchFolder& folder, const std::string& name, const std::string& bytes) {
    mkdir((folder / "DumpFile").c_str(), 0700);
    std::ofstream(folder / "DumpFile" + "/" + name, std::ios::binary) << bytes;
}

// Makes a repeatable pattern: 3, 10, 17 and so on, wrapping from 255 at index 36 to 6 at index 37.
// As 7 is odd, any 256 bytes in a row hold each byte value once, zero and line-end bytes included.
std::string Bytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    }
    return bytes;
}

// Leaves the password empty and the port at its default; SendTo fills in both, while the tests
// that just build a mail need neither.
CrashMailSettings Account() {
    CrashMailSettings s;
    s.address = "crash@example.test";
    s.host = "127.0.0.1";
    return s;
}

// Builds the mail of a dump with the given bytes; output goes to a file of the folder.
struct Built {
    // Declared first and so destroyed last: the folder outlives the mailer that was pointed at it.
    TestSupport::ScratchFolder folder;
    std::unique_ptr<DumpMailer> mailer;
    FILE* output = nullptr;
    size_t length = 0;

    Built(const std::string& bytes, const std::string& name = kName, int key = 'c') {
        WriteDump(folder, name, bytes);
        mailer.reset(new DumpMailer(Account()));
        mailer->SetDumpFolder(folder / "DumpFile");
        output = std::fopen((folder / "out.txt").c_str(), "w");
        mailer->SetOutput(output);
        // The default key 'c' lets a build go on past the large-file prompt, where 'x' would end
        // the whole test process.
        mailer->SetKeyReader([key] { return key; });
        mailer->SetFileName(name.c_str());
        length = mailer->BuildMessage();
        // Closing flushes the text, so Output can read it from the file. The mailer still holds
        // this stream, so nothing that prints may be called on it after this point.
        std::fclose(output);
    }
    std::string Output() const { return CrashMailTest::ReadFile(folder / "out.txt"); }
    // Everything the read callback hands over, with a buffer of the given size.
    std::string Upload(size_t bufferSize, size_t* calls = nullptr) const {
        // Each upload starts from a new position, so one built mail can be read several times with
        // different buffer sizes.
        MailReadPosition position;
        position.mail = &mailer->Mail();
        std::string sent;
        std::vector<char> buffer(bufferSize);
        size_t n = 0;
        size_t count = 0;
        // A return of 0 means the end of the mail, as in a libcurl read callback. The limit of
        // 100000 calls keeps a callback that never gets there from hanging the test.
        while ((n = DumpMailer::ReadLine(buffer.data(), 1, buffer.size(), &position)) > 0 && count < 100000) {
            sent.append(buffer.data(), n);
            ++count;
        }
        if (calls) {
            *calls = count;
        }
        return sent;
    }
};

// Splits what follows the first empty line, the end of the header, into lines without their line
// ends. Empty lines are kept, so the body of an empty dump gives one empty string. Each line must
// end in CR LF, since the search for the next end relies on it.
std::vector<std::string> BodyLines(const std::string& message) {
    const size_t start = message.find("\r\n\r\n") + 4;
    std::vector<std::string> lines;
    size_t at = start;
    while (at < message.size()) {
        const size_t end = message.find("\r\n", at);
        lines.push_back(message.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

}  // namespace

TEST(DumpMailerTest, HeaderLinesAreExact) {
    Built built("abc");
    const std::string sent = built.Upload(1024);
    const std::string header =
        "To: <crash@example.test>\r\n"
        "From: <crash@example.test>\r\n"
        "Subject: TALMOREX miniDump \r\n"
        "Content-Type: application/x-msdownload; name=\"2016-12-13_01-02-03_1a2b_3c4d.dmp\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"2016-12-13_01-02-03_1a2b_3c4d.dmp\"\r\n"
        "\r\n";
    // Header and body are compared apart: three bytes become four characters without fill, so
    // "abc" gives exactly one short body line.
    EXPECT_EQ(sent.substr(0, header.size()), header);
    EXPECT_EQ(sent.substr(header.size()), "YWJj\r\n");
    EXPECT_NE(built.Output().find("\nEncoding 2016-12-13_01-02-03_1a2b_3c4d.dmp please be patient...\n"),
              std::string::npos);
}

TEST(DumpMailerTest, BodyLinesFollowTheDumpSize) {
    struct Case {
        size_t size;
        std::vector<size_t> lineLengths;
    } cases[] = {
        {0, {0}},
        {1, {4}},
        {53, {72}},
        {54, {72, 0}},
        {55, {72, 4}},
        {108, {72, 72, 0}},
        {200, {72, 72, 72, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Built built(Bytes(c.size));
        const std::vector<std::string> lines = BodyLines(built.Upload(4096));
        // 54 bytes fill a line of 72 characters, and one more line follows the full ones even if
        // it is empty. So 54 bytes give two lines, the second empty, and 200 bytes give three full
        // lines plus 38 bytes, which take 13 groups of four, or 52 characters.
        ASSERT_EQ(lines.size(), c.size / 54 + 1);
        ASSERT_EQ(lines.size(), c.lineLengths.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.lineLengths[i]) << "line " << i;
        }
    }
}

// One, two and three input bytes cover both fill lengths and none. The fourth case reaches the
// last character of the alphabet, '/', and has a zero byte inside, so its length is given
// explicitly to keep the string from ending there.
TEST(DumpMailerTest, Base64MatchesTheStandardAlphabetAndFill) {
    struct Case {
        std::string bytes;
        const char* base64;
    } cases[] = {
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {std::string("\xff\xfe\x00\x3f", 4), "//4APw=="},
    };
    for (const Case& c : cases) {
        Built built(c.bytes);
        const std::vector<std::string> lines = BodyLines(built.Upload(4096));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.base64);
    }
}

TEST(DumpMailerTest, LongNameLineIsSentWhole) {
    const std::string name(29, 'a');  // 33 characters with ".dmp"
    Built built("x", name + ".dmp");
    const std::string sent = built.Upload(4096);
    const std::string line = "Content-Type: application/x-msdownload; name=\"" + name + ".dmp\"";
    // 46 characters before the name, 33 of the name and the closing quote make 80, and CR LF makes
    // 82. The check guards the test's own premise: a shorter fixed text would no longer give the
    // long line this case is about.
    EXPECT_EQ(line.size() + 2, 82u);  // with its line end
    EXPECT_NE(sent.find("\r\n" + line + "\r\n"), std::string::npos);
}

// The length from BuildMessage is the upload size announced for the mail, so it must equal the
// bytes handed over for an empty dump, an exact multiple of 54 and larger sizes alike.
TEST(DumpMailerTest, UploadSizeEqualsTheBytesHandedOver) {
    for (size_t size : {0u, 1u, 54u, 1000u, 12345u}) {
        Built built(Bytes(size));
        size_t calls = 0;
        const std::string sent = built.Upload(16384, &calls);
        EXPECT_EQ(sent.size(), built.length) << size;
        EXPECT_EQ(built.mailer->Mail().TotalLength(), built.length);
        // One line per call.
        EXPECT_EQ(calls, built.mailer->Mail().LineCount()) << size;
        // A buffer smaller than a line still hands over every byte.
        EXPECT_EQ(built.Upload(10), sent) << size;
    }
}

// A zero in either factor, item size or item count, means a buffer without room. The position must
// stay on the first line, or that line would be missing from the next call.
TEST(DumpMailerTest, ReadLineWithNoRoomHandsOverNothing) {
    Built built("abc");
    MailReadPosition position;
    position.mail = &built.mailer->Mail();
    char buffer[8];
    EXPECT_EQ(DumpMailer::ReadLine(buffer, 0, 8, &position), 0u);
    EXPECT_EQ(DumpMailer::ReadLine(buffer, 8, 0, &position), 0u);
    EXPECT_EQ(position.lineIndex, 0u);
}

// The limit is exclusive: 256000 bytes build silently, and one byte more brings the prompt and
// turns progress on. The prompt has to be the very first output, and after the key the mail is
// still built whole: 256001 / 54 is 4740, plus one line.
TEST(DumpMailerTest, LargeFilePromptFrom256001Bytes) {
    Built small(Bytes(256000));
    EXPECT_EQ(small.Output().find("Larger Files take longer"), std::string::npos);
    EXPECT_FALSE(small.mailer->GetShowProgress());

    Built large(Bytes(256001));
    const std::string out = large.Output();
    EXPECT_EQ(out.find("Larger Files take longer to encode, Please be patient.\n"
                       "Otherwise push X to exit program now.\n\n"
                       "(Push Anykey to Continue)\n"),
              0u);
    EXPECT_TRUE(large.mailer->GetShowProgress());
    EXPECT_EQ(BodyLines(large.Upload(4096)).size(), 256001u / 54 + 1);
}

TEST(DumpMailerTest, ProgressRedrawsWithAnEscapeSequence) {
    // Well above the prompt limit, so progress is shown. The sequence looked for moves the cursor
    // home and clears the screen.
    Built built(Bytes(600000));
    const std::string out = built.Output();
    EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find(" 0%."), std::string::npos);
    EXPECT_NE(out.find("90%"), std::string::npos);
}

TEST(DumpMailerDeathTest, XAtTheLargeFilePromptEndsWithZero) {
    // BuildMessage ends the process here, so it runs in a child. The mailer writes to stderr
    // because a death test matches its pattern against the child's stderr.
    EXPECT_EXIT(
        {
            TestSupport::ScratchFolder folder;
            WriteDump(folder, kName, Bytes(256001));
            DumpMailer mailer(Account());
            mailer.SetDumpFolder(folder / "DumpFile");
            mailer.SetOutput(stderr);
            mailer.SetKeyReader([] { return 'x'; });
            mailer.SetFileName(kName);
            mailer.BuildMessage();
        },
        ::testing::ExitedWithCode(0), "Otherwise push X to exit program now.");
}

TEST(DumpMailerDeathTest, MissingDumpEndsWithOne) {
    // A dump that cannot be found ends the process with code 1, unlike the 0 of a user who chose
    // to leave. The key reader returns -1, so no real key press is waited for.
    EXPECT_EXIT(
        {
            DumpMailer mailer(Account());
            mailer.SetDumpFolder("/nonexistent-vistaleaf-folder");
            mailer.SetOutput(stderr);
            mailer.SetKeyReader([] { return -1; });
            mailer.SetFileName(kName);
            mailer.BuildMessage();
        },
        ::testing::ExitedWithCode(1), "File not found!!!");
}

// Sending: a local server with STARTTLS and a certificate made here.
namespace {
const char* kPassword = "hunter2secret";

// Unlike a recorder that registers itself, this one leaves adding and removing to SendTo.
class MailLogRecorder : public Tovra::Debugger::LoggerHandler {
public:
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines += line;
        lines += "\n";
        return true;
    }
    std::string lines;
};

// What one sending run leaves behind: the server's record, the captured standard output and error,
// the log lines and the result of Send. If the server does not start, the texts stay empty and
// sent stays false.
struct SendRun {
    std::string received;
    std::string output;
    std::string log;
    bool sent = false;
};

// Runs one whole delivery against a fresh local server and returns what each side saw. The server
// is always given kPassword, so the password parameter changes just what the mailer has.
SendRun SendTo(bool offerTls, const std::string& password, int serverSeconds = 20) {
    TestSupport::ScratchFolder folder;
    SendRun run;
    CrashMailTest::SmtpTestServer server(folder.Get(), offerTls, "crash@example.test", kPassword, serverSeconds);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is noted
    // here and the early return follows.
    EXPECT_TRUE(server.Started());
    if (!server.Started()) {
        return run;
    }
    WriteDump(folder, kName, Bytes(3000));
    CrashMailSettings settings = Account();
    settings.port = server.Port();
    settings.password = password;
    // The server's certificate is self-signed, so the client can verify it only if that same
    // certificate is given as its authority.
    settings.caFile = server.CaFile();
    DumpMailer mailer(settings);
    mailer.SetDumpFolder(folder / "DumpFile");
    mailer.SetKeyReader([] { return -1; });
    MailLogRecorder log;
    Tovra::Debugger::Instance()->AddLoggerHandler(&log);
    {
        // The descriptors themselves are redirected, which also catches text that libraries write
        // past the mailer's own output stream. Stop puts them back before the checks, so test
        // messages reach the real output.
        CrashMailTest::OutputCapture capture(folder / "captured.txt");
        run.sent = mailer.Send(kName);
        run.output = capture.Stop();
    }
    // The recorder is a local variable, so it has to be removed before the function returns.
    Tovra::Debugger::Instance()->RemoveLoggerHandler(&log);
    run.log = log.lines;
    // Waits for the server process to end, since its record is read from a file that is complete
    // only then.
    run.received = server.Finish();
    return run;
}

// Searches both the output and the log. The encoded strings belong to kPassword and the address in
// Account; if either changes, they must be made anew, or the checks would pass without testing
// anything.
void ExpectNoCredential(const SendRun& run) {
    // Neither the password nor the AUTH PLAIN blob, nor its base64 alone.
    for (const std::string& secret :
         {std::string(kPassword), std::string("aHPdhSXmEpNtM5PcoB"), std::string("AGTaVAErJPL9IS2pvBYbqSLjlVWszE64RBLu")}) {
        EXPECT_EQ(run.output.find(secret), std::string::npos) << secret;
        EXPECT_EQ(run.log.find(secret), std::string::npos) << secret;
    }
}
}  // namespace

TEST(DumpMailerSendTest, StartTlsServerReceivesTheMessage) {
    const SendRun run = SendTo(true, kPassword);
    EXPECT_TRUE(run.sent) << run.output;
    // The server's own record shows that the login succeeded and exactly one message arrived; a
    // true result from Send alone would not show that.
    EXPECT_NE(run.received.find("auth=ok\nmessages=1\n"), std::string::npos) << run.received;
    EXPECT_NE(run.received.find("Subject: TALMOREX miniDump \r\n"), std::string::npos);
    EXPECT_NE(run.received.find("Content-Disposition: attachment; filename=\"" + std::string(kName) + "\"\r\n\r\n"),
              std::string::npos);
    // The trace is kept, with the authentication hidden.
    EXPECT_NE(run.output.find("> STARTTLS"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("> (hidden)"), std::string::npos) << run.output;
    ExpectNoCredential(run);
}

TEST(DumpMailerSendTest, UnsetPasswordSendsNothing) {
    // The server waits two seconds for a connection that never comes.
    const SendRun run = SendTo(true, "", 2);
    EXPECT_FALSE(run.sent);
    EXPECT_NE(run.output.find("The crash-report mail has no password setting: nothing is sent.\n"),
              std::string::npos)
        << run.output;
    // Zero connections shows that the missing password is noticed before the network is touched,
    // not after a refused login.
    EXPECT_NE(run.received.find("connections=0\n"), std::string::npos) << run.received;
}

TEST(DumpMailerSendTest, ServerWithoutTlsIsRefused) {
    const SendRun run = SendTo(false, kPassword);
    EXPECT_FALSE(run.sent);
    EXPECT_NE(run.output.find("curl_easy_perform() failed: "), std::string::npos) << run.output;
    // The server saw no login attempt: the client gives up when encryption is not offered, so the
    // password is not sent over a plain connection.
    EXPECT_NE(run.received.find("auth=none\nmessages=0\n"), std::string::npos) << run.received;
    ExpectNoCredential(run);
}

TEST(CrashMailSettingsTest, FileReadableByOthersIsRefused) {
    TestSupport::ScratchFolder folder;
    const std::string path = folder / "crash-mail.conf";
    // The text mixes a comment line, an entry with spaces around '=' and entries without them. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // first load.
    std::ofstream(path) << "# account\naddress = crash@example.test\nhost=mail.example.test\nport=2525\n"
                           "password=" << kPassword << "\nca_file=/tmp/ca.pem\n";
    struct Case {
        mode_t mode;
        bool accepted;
    } cases[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false}, {0620, false}};
    // The same file is loaded under each mode, so the permissions alone decide. Any access for
    // group or others is refused, writing (0620) as well as reading (0640, 0604), while an owner
    // who can just read (0400) is fine.
    for (const Case& c : cases) {
        chmod(path.c_str(), c.mode);
        CrashMailSettings settings;
        std::string error;
        EXPECT_EQ(Tovra::Tool::LoadCrashMailSettings(path, &settings, &error), c.accepted) << std::oct << c.mode;
        // Checked for accepted and refused files alike, as the error text may be shown or logged.
        EXPECT_EQ(error.find(kPassword), std::string::npos);
        if (c.accepted) {
            EXPECT_EQ(settings.address, "crash@example.test");
            EXPECT_EQ(settings.host, "mail.example.test");
            EXPECT_EQ(settings.port, 2525);
            EXPECT_EQ(settings.password, kPassword);
            EXPECT_EQ(settings.caFile, "/tmp/ca.pem");
            EXPECT_EQ(settings.Missing(), nullptr);
        } else {
            // A refusal must not leave the password half loaded in the caller's settings.
            EXPECT_TRUE(settings.password.empty());
        }
    }
    CrashMailSettings none;
    // Missing names the first setting that is absent and returns null when none is. The port has a
    // default and so is not reported.
    EXPECT_STREQ(none.Missing(), "address");
    EXPECT_EQ(none.port, 587);
}

// The reporter reads its settings only from a regular file: a FIFO there is refused at once
// instead of holding the reporter in its open, and a missing file is told as such.
TEST(CrashMailSettingsTest, ANonRegularOrMissingFileIsRefusedWithoutWaiting) {
    // The folder case matters beside the FIFO: opening a folder for reading succeeds on Linux, so
    // it has to be told by its file type and not by a failed open.
    TestSupport::ScratchFolder folder;
    const std::string fifo = folder / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {{fifo, fifo + " is not a regular file"},
                 {folder.Get(), folder.Get() + " is not a regular file"},
                 {folder / "absent.conf", "cannot open " + (folder / "absent.conf")}};
    for (const auto& c : cases) {
        // A new watch for each case, so one case cannot affect what the next one sees.
        TestSupport::FifoWatch watch(fifo);
        CrashMailSettings settings;
        std::string error;
        EXPECT_FALSE(Tovra::Tool::LoadCrashMailSettings(c.path, &settings, &error)) << c.path;
        EXPECT_FALSE(watch.Released()) << "the settings were opened to wait for a writer";
        // The whole text is compared, path included, so a missing file and one of the wrong type
        // stay distinguishable to the user.
        EXPECT_EQ(error, c.error);
    }
}
