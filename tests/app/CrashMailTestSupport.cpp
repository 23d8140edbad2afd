/*
 * Runs helper programs by fork and exec, captures the test process's own output in a file, and
 * runs a local mail server as a child process. Starting and reaping a child are separate steps: a
 * plain program run does both at once, while the server is started in its constructor and reaped
 * in Finish or the destructor. The server and the tests share a folder, where the certificate,
 * key, port and received mail pass as files.
 */
#include "CrashMailTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace CrashMailTest {

namespace {
// The argv pointers borrow the strings of args, which live until fork gives the child its own
// copy. A failed fork returns -1, which Wait also answers with -1.
int Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        _exit(127);
    }
    return child;
}

int Wait(int pid, int limitSeconds) {
    if (pid <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

OutputCapture::OutputCapture(const std::string& file) : path(file) {
    // Text still buffered belongs to the old target, so it must go out before the descriptors
    // change.
    std::fflush(stdout);
    std::fflush(stderr);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    savedOut = dup(1);
    savedErr = dup(2);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
}

OutputCapture::~OutputCapture() {
    Stop();
}

std::string OutputCapture::Stop() {
    // A second call, such as the destructor's after Stop, finds -1 and leaves the descriptors
    // alone.
    if (savedOut >= 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(savedOut);
        close(savedErr);
        savedOut = savedErr = -1;
    }
    return ReadFile(path);
}

int RunProgram(const std::vector<std::string>& argv, int limitSeconds) {
    return Wait(Spawn(argv), limitSeconds);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SmtpTestServer::SmtpTestServer(const std::string& where, bool offerTls, const std::string& user,
                               const std::string& password, int seconds)
    : folder(where) {
    const int made = RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                 folder + "/key.pem", "-out", folder + "/cert.pem", "-days", "1", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (made != 0) {
        return;
    }
    pid = Spawn({"/usr/bin/python3", std::string(VL_TEST_DATA_DIR) + "/smtp/smtp_test_server.py", "--cert",
                 folder + "/cert.pem", "--key", folder + "/key.pem", "--mode", offerTls ? "tls" : "notls", "--user",
                 user, "--password", password, "--port-file", folder + "/port", "--out", folder + "/received",
                 "--seconds", std::to_string(seconds)});
    // The server writes its port once it listens.
    for (int i = 0; i < 1000 && pid > 0; ++i) {
        const std::string text = ReadFile(folder + "/port");
        if (!text.empty()) {
            port = std::atoi(text.c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SmtpTestServer::~SmtpTestServer() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::string SmtpTestServer::Finish() {
    Wait(pid, 60);
    // The child is reaped by now; clearing pid keeps the destructor from killing an unrelated
    // process that got the same number.
    pid = -1;
    return ReadFile(folder + "/received");
}

}  // namespace CrashMailTest
