#include "foundation/Path.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/Archive.h"
#include "foundation/OsFileSystem.h"
#include "foundation/PathLookupTable.h"

namespace Tovra {
namespace FileIO {

namespace {

// A folder re-pointed through its own alias (for example "project" set to
// "$project/x") would otherwise recurse without end.
const int kMaxResolveDepth = 16;

bool IsEmptyName(const InternString& name) {
    return name.IsEmpty();
}

std::string Normalized(const char* text) {
    std::string out;
    if (!text) {
        return out;
    }
    out.reserve(strlen(text));
    for (const char* p = text; *p; ++p) {
        if (*p == '\\' || *p == '/') {
            if (p[1] == 0 || (!out.empty() && out.back() == '/')) {
                continue;
            }
            out += '/';
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

Path::Path() {}

Path::Path(const Path& other) : base(other.base), alias(other.alias), relative(other.relative) {}

Path::Path(const char* text) {
    SetAbsolute(text);
}

Path Path::EngineData(const char* text) {
    Path path;
    path.SetAliased(InternString("enginedata"), text);
    return path;
}

Path::~Path() {
    if (!IsEmptyName(registeredName)) {
        PathLookupTable::Unregister(this);
    }
}

Path& Path::operator=(const Path& other) {
    Assign(other);
    return *this;
}

void Path::Assign(const Path& other) {
    if (this == &other) {
        return;
    }
    base = other.base;
    alias = other.alias;
    relative = other.relative;
}

String Path::NormalizeSeparators(const char* text) {
    return String(Normalized(text).c_str());
}

bool Path::SetText(const char* text) {
    if (!text || text[0] != '$') {
        SetAbsolute(text);
        return true;
    }
    const char* slash = strchr(text, '/');
    if (slash) {
        std::string name(text + 1, slash);
        SetAliased(InternString(name.c_str()), slash + 1);
    } else {
        alias = InternString(text + 1);
        relative = String();
        base = nullptr;
    }
    return true;
}

void Path::SetAbsolute(const char* text) {
    relative = NormalizeSeparators(text);
    alias = InternString();
    base = nullptr;
}

void Path::SetAliased(InternString name, const char* text) {
    relative = NormalizeSeparators(text);
    alias = name;
    base = nullptr;
}

void Path::SetRelativeToPath(const Path* folder, const char* text) {
    relative = NormalizeSeparators(text);
    base = folder;
    alias = InternString();
}

bool Path::IsInside(const Path& folder, int& restLength) const {
    String full = GetFullPath();
    String folderText = folder.GetFullPath();
    int n = folderText.GetLength();
    int length = full.GetLength();
    if (length <= n || full.GetText()[n] != '/' || memcmp(full.GetText(), folderText.GetText(), n) != 0) {
        return false;
    }
    restLength = length - n - 1;
    return true;
}

bool Path::IsInside(const Path& folder) const {
    int rest = 0;
    return IsInside(folder, rest);
}

bool Path::MakeRelativeTo(const Path& folder) {
    int rest = 0;
    if (!IsInside(folder, rest)) {
        return false;
    }
    String full = GetFullPath();
    String remainder(full.GetText() + (full.GetLength() - rest));
    relative = remainder;
    if (!IsEmptyName(folder.registeredName)) {
        alias = folder.registeredName;
        base = nullptr;
    } else {
        base = &folder;
        alias = InternString();
    }
    return true;
}

bool Path::ApplyBestAlias(InternString name) {
    const Path* folder = PathLookupTable::Find(name.GetText());
    return folder && MakeRelativeTo(*folder);
}

String Path::ToAliasText() const {
    if (IsEmptyName(alias)) {
        return GetFullPath();
    }
    std::string text = "$";
    text += alias.GetText();
    text += '/';
    text += relative.GetText();
    return String(text.c_str());
}

void Path::AppendFullPath(String& out, int depth) const {
    const Path* folder = nullptr;
    if (depth < kMaxResolveDepth) {
        if (base) {
            folder = base;
        } else if (!IsEmptyName(alias)) {
            folder = PathLookupTable::Find(alias.GetText());
        }
    }
    if (folder) {
        folder->AppendFullPath(out, depth + 1);
        if (relative.GetLength() > 0) {
            out.AppendText("/");
            out.Append(relative);
        }
    } else {
        out.Append(relative);
    }
}

String Path::GetFullPath() const {
    String out;
    AppendFullPath(out, 0);
    return out;
}

String Path::GetWindowsPath() const {
    // The OS form: this platform separates folders with "/".
    return GetFullPath();
}

String Path::GetFileName() const {
    const char* text = relative.GetText();
    const char* slash = strrchr(text, '/');
    return String(slash ? slash + 1 : text);
}

String Path::GetNameWithoutExtension() const {
    String name = GetFileName();
    const char* text = name.GetText();
    const char* dot = strrchr(text, '.');
    if (!dot) {
        return name;
    }
    return String(std::string(text, dot).c_str());
}

String Path::GetExtension() const {
    const char* dot = strrchr(relative.GetText(), '.');
    return String(dot ? dot + 1 : "");
}

Path Path::GetFolder() const {
    Path folder(*this);
    const char* text = relative.GetText();
    const char* slash = strrchr(text, '/');
    folder.relative = String(slash ? std::string(text, slash).c_str() : "");
    return folder;
}

Path Path::Concat(const String& name) const {
    return ConcatText(name.GetText());
}

Path Path::ConcatText(const char* name) const {
    Path copy(*this);
    if (copy.relative.GetLength() > 0) {
        copy.relative.AppendText("/");
    }
    copy.relative.AppendText(name);
    return copy;
}

void Path::AppendInPlace(const String& name) {
    if (relative.GetLength() > 0) {
        relative.AppendText("/");
    }
    relative.Append(name);
}

bool Path::Compare(const Path& other) const {
    return base == other.base && alias == other.alias &&
           strcmp(relative.GetText(), other.relative.GetText()) == 0;
}

bool Path::IsEmpty() const {
    return !base && IsEmptyName(alias) && relative.GetLength() == 0;
}

bool Path::Save(Archive& archive) const {
    bool noAlias = IsEmptyName(alias);
    archive.WriteBool(noAlias);
    if (!noAlias) {
        archive.WriteText(alias.GetText());
    }
    archive.WriteString(relative);
    return true;
}

bool Path::Load(Archive& archive) {
    base = nullptr;
    alias = InternString();
    bool noAlias = true;
    if (!archive.ReadBool(noAlias)) {
        return false;
    }
    if (!noAlias && !archive.ReadInternString(alias)) {
        return false;
    }
    String text;
    if (!archive.ReadString(text)) {
        return false;
    }
    // Stored texts were normalised when saved; a hand-made file may not be.
    relative = NormalizeSeparators(text.GetText());
    return true;
}

bool Path::CreateFolders() const {
    return CreateFolderChain(GetWindowsPath().GetText());
}

uint64_t Path::GetModifiedTime(const Path& path) {
    String os = path.GetWindowsPath();
    uint64_t seconds = 0;
    if (!Os::GetModifiedTime(os.GetText(), seconds)) {
        std::string resolved = Os::ResolveCaseInsensitive(os.GetText());
        if (!Os::GetModifiedTime(resolved.c_str(), seconds)) {
            return 0;
        }
    }
    return seconds;
}

bool CreateFolderChain(const char* text) {
    if (!text || !*text) {
        return false;
    }
    std::string chain(text);
    for (char& c : chain) {
        if (c == '\\') {
            c = '/';
        }
    }
    int firstError = 0;
    for (size_t i = 1; i < chain.size(); ++i) {
        if (chain[i] == '/' && chain[i - 1] != '/' && !Os::MakeFolder(chain.substr(0, i).c_str()) &&
            errno != EEXIST && firstError == 0) {
            firstError = errno;
        }
    }
    if (Os::MakeFolder(chain.c_str())) {
        return true;
    }
    if (firstError != 0) {
        errno = firstError;  // the later folders fail only for want of this one
    }
    return false;
}

}  // namespace FileIO
}  // namespace Tovra
