#pragma once
// A file name anchored to a named folder (alias), to another Path, or standing
// alone. Aliased texts are written "$alias/relative" so projects can move.
#include <cstdint>

#include "foundation/InternString.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {

class Archive;
using BasicType::InternString;
using BasicType::String;

class Path {
public:
    Path();
    Path(const Path& other);
    // A plain folder text, normalised; a leading "$" is not interpreted here.
    explicit Path(const char* text);
    // The text relative to the alias "enginedata".
    static Path EngineData(const char* text);
    virtual ~Path();

    Path& operator=(const Path& other);
    void Assign(const Path& other);

    bool SetText(const char* text);
    void SetAbsolute(const char* text);
    void SetAliased(InternString alias, const char* text);
    void SetRelativeToPath(const Path* base, const char* text);
    bool MakeRelativeTo(const Path& folder);
    bool ApplyBestAlias(InternString name);

    String ToAliasText() const;
    String GetFullPath() const;
    // The resolved text as handed to the operating system ("/" separators here).
    String GetWindowsPath() const;
    String GetFileName() const;
    String GetNameWithoutExtension() const;
    String GetExtension() const;
    Path GetFolder() const;
    Path Concat(const String& name) const;
    Path ConcatText(const char* name) const;
    void AppendInPlace(const String& name);

    bool Compare(const Path& other) const;
    bool IsInside(const Path& folder, int& restLength) const;
    bool IsInside(const Path& folder) const;

    bool Save(Archive& archive) const;
    bool Load(Archive& archive);

    bool CreateFolders() const;
    // Replaces an archive entry's path by the path of a copy of its bytes on disk.
    bool MakeTemporaryCopy();

    static uint64_t GetModifiedTime(const Path& path);
    static String NormalizeSeparators(const char* text);

    const Path* GetBase() const { return base; }
    InternString GetAlias() const { return alias; }
    InternString GetRegisteredName() const { return registeredName; }
    const String& GetRelative() const { return relative; }
    bool IsEmpty() const;

private:
    friend class PathLookupTable;
    void AppendFullPath(String& out, int depth) const;

    const Path* base = nullptr;  // not owned
    InternString alias;
    InternString registeredName;
    String relative;
};

// Creates every folder along the text (separators "\" or "/"); true when the
// last one was created, so false when it existed already. On false errno says why the
// first folder that could not be made was not (EEXIST when every one was there).
bool CreateFolderChain(const char* text);

}  // namespace FileIO
}  // namespace Tovra
