#pragma once
// The parameters of one device message, kept sorted by name (bytewise). Equal names are allowed: a
// new one goes in front of the equal element the search meets.
#include "Device/Message/VRMessageParameter.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Message {

class VRMessageParameters : public DataCollection::StringSortedInstanceArray<VRMessageParameter*> {
public:
    VRMessageParameters();
    ~VRMessageParameters() override;

    const char* KeyOf(VRMessageParameter* const& element) const override;

    VRMessageParameter* Find(const char* parameterName) const;
    // Find, or a new empty parameter of that name at its sorted place.
    VRMessageParameter* FindOrAdd(const char* parameterName);
    // Takes ownership; returns the index it went to.
    int Insert(VRMessageParameter* parameter);
};

}  // namespace Message
}  // namespace Tovra
