// Prints the engine configuration (quillmere/Engine.Config under the documents
// folder) and sets one of its values:
//
//   vistaleaf-config              every key with its value, one a line
//   vistaleaf-config KEY VALUE    sets KEY and writes the file, its folders made when missing
//
// An unknown key or a bad value prints the usage and ends with 2. A file that
// cannot be read (a newer engine's, a damaged one) is left as it is: status 1, with
// the way back to the defaults (deleting the file), or the system's reason when this
// user may not open it. So is anything at the file's name
// that is no regular file (a FIFO, a folder, a link: named as what it is), except that
// a link to a regular file is read as the engine reads it; and, for a write, a file
// its owner may not write.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Component/Property.h"
#include "Component/TypeBool.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "Resource/ConfigFile.h"
#include "foundation/DefaultFolders.h"
#include "foundation/OsFileSystem.h"
#include "foundation/String.h"
#include "FileKind.h"
#include "HeldLog.h"
#include "ToolCommandLine.h"

using namespace Tovra;

namespace {

const char kUsage[] =
    "vistaleaf-config [KEY VALUE]\n"
    "Prints the engine's settings (quillmere/Engine.Config under $XDG_DOCUMENTS_DIR, else ~/Documents)\n"
    "or sets one and writes the file, making its folders when missing. The keys and their values:\n"
    "  RenderPBR 0|1 (or false|true) the physically based shader set and the deferred renderer\n"
    "  EnablePython 0|1\n"
    "  VistaleafScreenSize W,H       two numbers above 0\n"
    "  VistaleafResizeRatio W,H      two numbers above 0\n"
    "  CodingServerAddress ADDRESS   an IPv4 or IPv6 address the coding server listens on\n"
    "Example: vistaleaf-config RenderPBR 1";

bool SetSwitch(Component::TypeBase* value, const char* text) {
    auto* flag = dynamic_cast<Component::TypeBool*>(value);
    const bool on = !std::strcmp(text, "1") || !std::strcmp(text, "true");
    if (!flag || (!on && std::strcmp(text, "0") && std::strcmp(text, "false")))
        return false;
    flag->value = on;
    return true;
}

bool SetPositivePair(Component::TypeBase* value, const char* text) {
    auto* pair = dynamic_cast<Component::TypeVector2*>(value);
    char* end = nullptr;
    const double x = std::strtod(text, &end);
    if (!pair || end == text || *end != ',')
        return false;
    const char* second = end + 1;
    const double y = std::strtod(second, &end);
    if (end == second || *end != 0 || !std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0 || x > 1e6 ||
        y > 1e6)
        return false;
    pair->value = Math3D::Vector2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool SetAddress(Component::TypeBase* value, const char* text) {
    auto* address = dynamic_cast<Component::TypeString*>(value);
    in6_addr parsed;
    if (!address || (inet_pton(AF_INET, text, &parsed) != 1 && inet_pton(AF_INET6, text, &parsed) != 1))
        return false;
    address->value = text;
    return true;
}

// The keys a user may set, each with the check of its value.
struct Key {
    const char* name;
    bool (*set)(Component::TypeBase* value, const char* text);
};
const Key kKeys[] = {
    {"RenderPBR", SetSwitch},
    {"EnablePython", SetSwitch},
    {"VistaleafScreenSize", SetPositivePair},
    {"VistaleafResizeRatio", SetPositivePair},
    {"CodingServerAddress", SetAddress},
};

int UsageError(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nusage: %s\n", program, problem.c_str(), kUsage);
    return 2;
}

void Print(Resource::ConfigFile& config) {
    Component::PropertyGroup& group = config.GetConfig();
    for (int i = 0; i < group.GetPropertyCount(); ++i) {
        Component::Property* property = group.GetProperty(i);
        BasicType::String text;
        property->value->ToString(text);
        std::printf("%s %s\n", property->name.GetText(), text.GetText());
    }
}

// The key named on the command line with its value checked, before anything is read or written;
// null with the exit status in *status for a bad one, or when only the settings are printed.
const Key* CheckedKey(const char* program, const ToolCommandLine::Parsed& command, int* status) {
    *status = 0;
    if (command.arguments.empty())
        return nullptr;
    if (command.arguments.size() == 1) {
        *status = UsageError(program, "the key " + command.arguments[0] + " needs a value");
        return nullptr;
    }
    for (const Key& key : kKeys) {
        if (command.arguments[0] != key.name)
            continue;
        Resource::ConfigFile scratch;
        Component::Property* property = scratch.GetConfig().FindProperty(key.name);
        if (property && key.set(property->value, command.arguments[1].c_str()))
            return &key;
        *status = UsageError(program, "bad value " + command.arguments[1] + " for " + key.name);
        return nullptr;
    }
    *status = UsageError(program, "unknown key " + command.arguments[0]);
    return nullptr;
}

// Why the file could not be written, in the system's words, found without opening it: the first of
// its folders that cannot be made, the file being a folder, or the permission refused.
std::string WriteFailureReason(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code error;
    if (!std::filesystem::create_directories(folder, error) && error) {
        return "its folder " + folder.string() + " cannot be made: " + error.message();
    }
    if (std::filesystem::is_directory(file, error)) {
        return "it is a folder";
    }
    // The new settings are written beside the file and renamed over it: the folder must take a file.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    if (std::filesystem::exists(file, error) && access(file.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    return "";
}

// True, with the tool's line, when what is at file is not to be read (writing false) or written
// over: the mode bits decide a write, as the new file is renamed over the old one, which the
// system allows whatever the old file's mode, and for root anyway.
bool Refused(const char* program, const std::string& file, bool writing) {
    struct stat info, target;
    if (::lstat(file.c_str(), &info) != 0) {
        return false;  // nothing there yet; a write says itself why it fails
    }
    const bool linkToFile =
        S_ISLNK(info.st_mode) && ::stat(file.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    if (writing && S_ISLNK(info.st_mode)) {
        std::fprintf(stderr,
                     "%s: %s is %s; a write never goes through a link, so it is left as it is. Put a "
                     "regular file in its place (or remove the link) to write the settings.\n",
                     program, file.c_str(), FileKind::At(file).c_str());
        return true;
    }
    if (!S_ISREG(info.st_mode) && !linkToFile) {
        std::fprintf(stderr, "%s: %s is %s, not a settings file; it is left as it is. Move it away to %s.\n",
                     program, file.c_str(), FileKind::At(file).c_str(),
                     writing ? "write the settings" : "go back to the defaults");
        return true;
    }
    if (writing && !(info.st_mode & S_IWUSR)) {
        std::fprintf(stderr,
                     "%s: %s is read-only (mode %04o); it is left as it is. Give its owner write permission "
                     "(chmod u+w) to change it.\n",
                     program, file.c_str(), static_cast<unsigned>(info.st_mode & 07777));
        return true;
    }
    return false;
}

int Run(const char* program, const Key* key, const char* text) {
    FileIO::DefaultFolders::Instance();
    Resource::ConfigFile config;
    const FileIO::Path path = Resource::ConfigFile::FilePath();
    const std::string file = path.GetWindowsPath().GetText();
    if (Refused(program, file, key != nullptr)) {
        return 1;
    }
    std::error_code error;
    const bool present = std::filesystem::exists(file, error);
    if (present && !config.LoadFromPath(path)) {
        // A file this user may not open is no damaged one: the system says why.
        const int readable = FileIO::Os::OpenRegularForReading(file.c_str());
        if (readable < 0) {
            std::fprintf(stderr, "%s: %s cannot be read: %s; it is left as it is.\n", program, file.c_str(),
                         std::strerror(errno));
            return 1;
        }
        ::close(readable);
        std::fprintf(stderr,
                     "%s: %s cannot be read (a newer engine's or a damaged file); it is left as it is. "
                     "Delete it (or move it away) to go back to the defaults.\n",
                     program, file.c_str());
        return 1;
    }
    if (!key) {
        std::printf("# %s%s\n", file.c_str(), present ? "" : " (not written yet: the defaults)");
        Print(config);
        return 0;
    }
    key->set(config.GetConfig().FindProperty(key->name)->value, text);
    if (!config.WriteFile()) {
        const int failure = errno;
        std::string reason = WriteFailureReason(file);
        if (reason.empty() && failure != 0) {
            reason = std::strerror(failure);
        }
        std::fprintf(stderr, "%s: cannot write %s%s%s\n", program, file.c_str(), reason.empty() ? "" : ": ",
                     reason.c_str());
        return 1;
    }
    std::printf("set %s %s in %s\n", key->name, text, file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ToolCommandLine::Parsed command = ToolCommandLine::Parse(argc, argv, kUsage, 0, 2);
    if (command.exitCode >= 0) {
        return command.exitCode;
    }
    int status = 0;
    const Key* key = CheckedKey(argv[0], command, &status);
    if (status != 0) {
        return status;
    }
    const char* text = key ? command.arguments[1].c_str() : nullptr;
    // The engine's log lines (the folders it looked in) are shown only when the run fails.
    return HeldLog::Run([&] { return Run(argv[0], key, text); });
}
