/*
 * Finds, checks and parses the mail settings file. The file is opened once, and its owner and mode
 * are checked on that open descriptor before a line is read. Lines are then trimmed, split and
 * gathered in a local copy, which reaches the caller only when the whole file was accepted.
 */
#include "app/CrashMailSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Tool {

namespace {
// Longest line read; longer ones are refused rather than cut.
constexpr size_t kMaxLine = 4096;

// Strips blanks and line ends from both ends; a text of nothing else becomes empty. Inner spaces
// stay.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
}  // namespace

// The port and the certificate file are not asked for: the port has a default and caFile may stay
// empty.
const char* CrashMailSettings::Missing() const {
    if (address.empty()) {
        return "address";
    }
    if (host.empty()) {
        return "host";
    }
    if (password.empty()) {
        return "password";
    }
    return nullptr;
}

std::string DefaultCrashMailSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute path counts; an unset, empty or relative value falls back to HOME.
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/vistaleaf/crash-mail.conf";
}

bool LoadCrashMailSettings(const std::string& path, CrashMailSettings* settings, std::string* error) {
    // A FIFO there would block the reporter in its open.
    const int fd = FileIO::Os::OpenRegularForReading(path.c_str());
    if (fd < 0) {
        *error = errno == EINVAL || errno == EISDIR ? path + " is not a regular file" : "cannot open " + path;
        return false;
    }
    struct stat info;
    // fstat looks at the opened file, not at the path again, so the checks below hold for the very
    // file that is read. Once fdopen succeeds, fclose also closes fd.
    FILE* file = fstat(fd, &info) == 0 ? fdopen(fd, "r") : nullptr;
    if (!file) {
        close(fd);
        *error = "cannot open " + path;
        return false;
    }
    // Any group or other bit refuses the file: mode 640 leaves 040 and fails, while 600 and 400
    // leave 0 and pass.
    if (info.st_uid != getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        std::fclose(file);
        *error = path + " may be read or changed by other users (it must be mode 600 and yours)";
        return false;
    }
    CrashMailSettings read;
    char line[kMaxLine];
    int number = 0;
    bool ok = true;
    while (std::fgets(line, sizeof line, file)) {
        ++number;
        const size_t length = std::strlen(line);
        // A full buffer holds 4095 characters and the terminator; without a line end among them
        // the line may go on, so it is refused.
        if (length + 1 == sizeof line && line[length - 1] != '\n') {
            *error = path + ": line " + std::to_string(number) + " is too long";
            ok = false;
            break;
        }
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        // The first equals sign splits the line, so a value may contain more: "password = a=b"
        // gives the value "a=b".
        const size_t equals = text.find('=');
        if (equals == std::string::npos) {
            *error = path + ": line " + std::to_string(number) + " is not KEY=VALUE";
            ok = false;
            break;
        }
        const std::string key = Trim(text.substr(0, equals));
        const std::string value = Trim(text.substr(equals + 1));
        if (key == "address") {
            read.address = value;
        } else if (key == "host") {
            read.host = value;
        } else if (key == "port") {
            const long port = std::strtol(value.c_str(), nullptr, 10);
            // Text without a leading number converts to 0 and is refused here too.
            if (port <= 0 || port > 65535) {
                *error = path + ": line " + std::to_string(number) + " has no valid port";
                ok = false;
                break;
            }
            read.port = static_cast<int>(port);
        } else if (key == "password") {
            read.password = value;
        } else if (key == "ca_file") {
            read.caFile = value;
        }
    }
    std::fclose(file);
    if (ok) {
        *settings = read;
    }
    return ok;
}

}  // namespace Tool
}  // namespace Tovra
