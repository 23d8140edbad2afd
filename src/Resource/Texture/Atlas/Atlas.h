#pragma once
// A texture atlas: the parsed description plus one page texture per page element.
// SelectImage points a page texture at one of its source images.
#include <memory>
#include <vector>

#include "Resource/Texture/Atlas/AtlasParser.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

class Texture;

class Atlas : public AtlasParser {
public:
    Atlas();
    ~Atlas() override;

    // Reads the description and loads the pages; a page that fails to load (or whose path
    // leads outside the engine's folders) stays as an empty texture. False only when the
    // description cannot be read or parsed.
    bool Load(const FileIO::Path& atlasPath);

    // The page texture showing the named source image, with its region and texture
    // coordinates copied into it; null for an unknown name. The atlas keeps the texture.
    Texture* SelectImage(const char* name);

    int GetPageCount() const { return static_cast<int>(pages.size()); }
    Texture* GetPage(int index) const;
    const FileIO::Path& GetPath() const { return path; }

private:
    FileIO::Path path;
    std::vector<std::unique_ptr<Texture>> pages;
};

}  // namespace Resource
}  // namespace Tovra
