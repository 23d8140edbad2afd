#pragma once
// Where the crash-report mail goes: the account address (user name, sender and
// recipient), the SMTP server, the password and the certificates to trust.
// They live in a file of KEY=VALUE lines that only its owner may read:
//   address=...  host=...  port=587  password=...  ca_file=...
// Nothing has a built-in value but the port.
#include <string>

namespace Tovra {
namespace Tool {

struct CrashMailSettings {
    std::string address;
    std::string host;
    int port = 587;
    std::string password;
    std::string caFile;

    // The first setting a mail needs that is missing ("address", "host",
    // "password"), or nullptr when a mail can be sent.
    const char* Missing() const;
};

// "$XDG_CONFIG_HOME/vistaleaf/crash-mail.conf", else under "$HOME/.config".
std::string DefaultCrashMailSettingsPath();

// Reads the file into settings. Refuses (false, the reason in error, which
// never holds a value) a file that is missing, owned by another user, or that
// the group or others may read or write.
bool LoadCrashMailSettings(const std::string& path, CrashMailSettings* settings, std::string* error);

}  // namespace Tool
}  // namespace Tovra
