#pragma once
// Meshes without a material file draw with a default material of their own. Until one of them is
// changed, every such material equals a fresh one: those meshes share one fresh material (per render
// context) and its record, and make their own only when something may change it.
#include <memory>

namespace Tovra {
namespace FileIO {
class Archive;
class Path;
}  // namespace FileIO
namespace Resource {

class MaterialFile;

namespace DefaultMaterialShare {

// The fresh material of the current context; callers never change it.
std::shared_ptr<MaterialFile> Acquire();
// The record a fresh material saves, written byte for byte.
void WriteRecord(FileIO::Archive& ar);
// Reads the next record when it is byte for byte a fresh material's, and true; otherwise reads
// nothing. A load with fresh ids reads nothing either: it gives the material an id of its own.
bool SkipRecord(FileIO::Archive& ar);
// The archive's file path as one object shared by the meshes a load or save reaches in a row.
std::shared_ptr<const FileIO::Path> ArchivePath(FileIO::Archive& ar);
// Shared materials alive, for tests.
int GetLiveCount();

}  // namespace DefaultMaterialShare
}  // namespace Resource
}  // namespace Tovra
