#pragma once
// The source images of an atlas, owned and kept sorted by name (byte-wise, case-sensitive).
#include "Resource/Texture/Atlas/SourceImageInfo.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Resource {

class SourceImageDataMap : public DataCollection::StringSortedInstanceArray<SourceImageInfo*> {
public:
    ~SourceImageDataMap() override;
    const char* KeyOf(SourceImageInfo* const& element) const override;
    SourceImageInfo* GetAt(int index) const { return data[index]; }
};

}  // namespace Resource
}  // namespace Tovra
