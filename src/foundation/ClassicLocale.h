#pragma once
// Numbers read and written in the "C" locale on this thread for the scope's lifetime, whatever
// the process locale is (atof and printf follow it otherwise).
#include <locale.h>

namespace Tovra {
namespace BasicType {

class ClassicLocaleScope {
public:
    ClassicLocaleScope();
    ~ClassicLocaleScope();
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    locale_t previous = nullptr;
};

}  // namespace BasicType
}  // namespace Tovra
