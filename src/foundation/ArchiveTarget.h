#pragma once
// The base of every object that loads and saves itself through an Archive; it
// remembers the file it was last loaded from or saved to.
#include <memory>

#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

class Archive;
struct OwnPaths;
struct HeldOwnPaths;

class ArchiveTarget {
public:
    ArchiveTarget();
    virtual ~ArchiveTarget();
    ArchiveTarget(const ArchiveTarget&) = delete;
    ArchiveTarget& operator=(const ArchiveTarget&) = delete;

    virtual bool Save(Archive& archive);
    virtual bool Load(Archive& archive);
    virtual bool LoadFromPath(const Path& path);
    virtual bool LoadFromPathWithNewIds(const Path& path);
    // Writes a temporary file next to the target and renames it over the
    // target only when every byte was written, so a failed save keeps the old file.
    // The new file keeps the owner, group and mode of the one it replaces. False with errno saying why.
    virtual bool SaveToPath(const Path& path);

    bool SaveToOwnPath();
    // Remembers the archive's file as this object's own path and folder.
    bool Serialize(Archive& archive);

    const Path& GetOwnPath() const;
    const Path& GetOwnFolder() const;

protected:
    // Sets the own path and its folder.
    void SetOwnPath(const Path& path);

    // The archive's record, shared by every object of a load (most objects are never asked), until
    // the object sets its path or is asked for it: it then holds a block of its own, changed in place,
    // so that references handed out by GetOwnPath and GetOwnFolder stay valid for the object's life.
    mutable HeldOwnPaths* heldPaths = nullptr;

private:
    const OwnPaths* Paths() const;
    bool LoadFrom(const Path& path, bool newIds);
};

}  // namespace FileIO
}  // namespace Tovra
