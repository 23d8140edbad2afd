#pragma once
// The engine configuration, "quillmere/Engine.Config" under the documents
// folder: read once per run, or written with the defaults when it is missing
// (its folder made first when needed).
#include "Component/ComponentArchivable.h"
#include "Resource/PropertyConfig.h"

namespace Tovra {
namespace Resource {

class ConfigFile : public Component::ComponentArchivable {
public:
    static constexpr int kVersion = 1;

    // The process-wide configuration; the first call reads or creates the file.
    static ConfigFile& Instance();

    ConfigFile();
    ~ConfigFile() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    // True when the file was read. A missing file is written with the values in
    // memory; an unreadable one (newer, corrupt) is left as it is and the
    // defaults are used.
    bool LoadOrCreate();
    // Writes the values in memory to FilePath, making its folders when missing; a failure is
    // logged with the file's name.
    bool Store();
    // The same write without the log line, for callers that tell the failure in their own words.
    bool WriteFile();
    static FileIO::Path FilePath();

    PropertyConfig& GetConfig() { return config; }

private:
    PropertyConfig config;
};

}  // namespace Resource
}  // namespace Tovra
