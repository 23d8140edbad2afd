#pragma once
// Helpers of the crash-mail tests: capturing standard output and error,
// running a program without a shell, and the local SMTP test server.
#include <string>
#include <vector>

namespace CrashMailTest {

// Sends descriptors 1 and 2 into a file until Stop (or destruction).
class OutputCapture {
public:
    explicit OutputCapture(const std::string& path);
    ~OutputCapture();
    std::string Stop();

private:
    std::string path;
    int savedOut = -1;
    int savedErr = -1;
};

// Runs argv[0] with the arguments, no shell; answers its exit code (-1 when it did not end in time).
int RunProgram(const std::vector<std::string>& argv, int limitSeconds = 60);

std::string ReadFile(const std::string& path);

// The SMTP server of tests/fixtures/smtp on 127.0.0.1, with a self-signed
// certificate made for it; it ends by itself after `seconds`.
class SmtpTestServer {
public:
    SmtpTestServer(const std::string& folder, bool offerTls, const std::string& user,
                   const std::string& password, int seconds);
    ~SmtpTestServer();
    bool Started() const { return port > 0; }
    int Port() const { return port; }
    std::string CaFile() const { return folder + "/cert.pem"; }
    // Waits for the server to end and answers what it wrote.
    std::string Finish();

private:
    std::string folder;
    int pid = -1;
    int port = 0;
};

}  // namespace CrashMailTest
