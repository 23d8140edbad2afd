#pragma once
// The base of every object that loads and saves itself through an Archive; it
// remembers the file it was last loaded from or saved to.
#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

class Archive;

class ArchiveTarget {
public:
    ArchiveTarget();
    virtual ~ArchiveTarget();

    virtual bool Save(Archive& archive);
    virtual bool Load(Archive& archive);
    virtual bool LoadFromPath(const Path& path);
    virtual bool LoadFromPathWithNewIds(const Path& path);
    // Writes a temporary file next to the target and renames it over the
    // target only when every byte was written, so a failed save keeps the old file.
    virtual bool SaveToPath(const Path& path);

    bool SaveToOwnPath();
    // Remembers the archive's file as this object's own path and folder.
    bool Serialize(Archive& archive);

    const Path& GetOwnPath() const { return ownPath; }
    const Path& GetOwnFolder() const { return ownFolder; }

protected:
    Path ownPath;
    Path ownFolder;

private:
    bool LoadFrom(const Path& path, bool newIds);
};

}  // namespace FileIO
}  // namespace Tovra
