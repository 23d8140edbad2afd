/*
 * Implements component references kept as a bare id. Load passes the stored id to FollowLoad,
 * which swaps it for the id the object received in that load, or registers a wait that
 * SettleLoaded completes later. The destructor and each new load cancel an outstanding wait first.
 */
#include "Component/TypeComponent.h"

#include "Component/ArchiveFields.h"
#include "Component/LoadIdMap.h"
#include "foundation/FileServices.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

namespace Tovra {
namespace Component {

uint64_t NewComponentId() {
    return FileIO::GenerateUniqueId();
}

ComponentBase* FindComponentById(uint64_t id) {
    return LinkableManager<ComponentBase>::Instance().Find(id);
}

void TypeComponentBase::FromString(const char* text) {
    id = ParseText(text);
}

TypeComponentBase::~TypeComponentBase() {
    // A wait holds this object's address, so it must not outlive the object.
    LoadIdMap::Forget(this);
}

// A value naming an object of its own load names that object's id, wherever the load put it; an id
// the load does not hold stays as stored.
bool TypeComponentBase::Load(FileIO::Archive& ar) {
    uint64_t stored = 0;
    if (!ArchiveFields::ReadU64(ar, stored)) {
        return false;
    }
    FollowLoad(ar, stored);
    return true;
}

void TypeComponentBase::FollowLoad(FileIO::Archive& ar, uint64_t stored) {
    LoadIdMap::Forget(this);
    id = stored;
    // Id 0 names nothing, and under a check-only load the stored id is kept without a wait.
    if (stored != 0 && CheckOnlyLoadDepth() == 0) {
        LoadIdMap& loads = LoadIdMap::Of(ar);
        // On success Find has already written the new id into id.
        if (!loads.Find(stored, id)) {
            loads.Wait(this, stored, &SettleLoaded);
        }
    }
}

bool TypeComponentBase::WaitsForItsLoad() const {
    return LoadIdMap::Waits(this);
}

void TypeComponentBase::SettleLoaded(void* reference, uint64_t stored, uint64_t loaded) {
    auto* value = static_cast<TypeComponentBase*>(reference);
    // If the id was changed while waiting, for instance by FromString, the newer one stays.
    if (value->id == stored) {
        value->id = loaded;
    }
}

bool TypeComponentBase::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteU64(ar, id);
    return true;
}

void TypeComponentBase::FormatText(BasicType::String& out, uint64_t value, bool found, bool named,
                                   const char* name) {
    if (!found) {
        out.AssignText("0 - unknown");
    } else if (named) {
        out.Format("%s(%" PRIu64 ")", name != nullptr ? name : "", value);
    } else {
        out.Format("%" PRIu64, value);
    }
}

// For "Lamp(42)" the text is 8 long and the parenthesis at index 4, so begin is 5, end is 7 and
// the two characters "42" are copied.
uint64_t TypeComponentBase::ParseText(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* open = std::strchr(text, '(');
    char digits[64] = {0};
    if (open != nullptr) {
        // Up to, not including, the last character of the text: the closing parenthesis.
        const char* begin = open + 1;
        const size_t total = std::strlen(text);
        const char* end = text + (total > 0 ? total - 1 : 0);
        size_t length = end > begin ? static_cast<size_t>(end - begin) : 0;
        if (length >= sizeof digits) {
            // Keeps the last byte of the zeroed buffer as terminator.
            length = sizeof digits - 1;
        }
        std::memcpy(digits, begin, length);
    } else {
        std::strncpy(digits, text, sizeof digits - 1);
    }
    const char* p = digits;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    // strtoull would accept a sign and wrap "-1" to a huge id, so anything but a digit gives 0. "0
    // - unknown" passes and also yields 0, because parsing stops at the space.
    if (*p < '0' || *p > '9') {
        return 0;
    }
    return std::strtoull(p, nullptr, 10);
}

}  // namespace Component
}  // namespace Tovra
