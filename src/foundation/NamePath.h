#pragma once

#include "foundation/String.h"

namespace Tovra {
namespace BasicType {

// A "/"-separated path of object names through which containers are found by path.
class NamePath {
public:
    NamePath() {}
    // ConstructFromText: the text normalised ("\" becomes "/", no doubled or trailing "/").
    explicit NamePath(const char* text);
    // Taken as it stands, without normalising.
    explicit NamePath(const String& text) : text(text) {}
    virtual ~NamePath();

    static void Normalize(String& s);

    NamePath SplitFirst() const;
    NamePath SplitRest() const;

    const char* GetText() const { return text.GetText(); }
    const String& GetString() const { return text; }
    bool IsNotEmpty() const { return text.IsNotEmpty(); }

    String text;
};

}  // namespace BasicType
}  // namespace Tovra
