#include "Device/Kinect/ChromakeyFile.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "foundation/Archive.h"

namespace Tovra {
namespace Device {

namespace {

const char* const kChromakeyKeys[kChromakeyBoundCount] = {
    "BlueHigh : ", "BlueLow : ", "GreenHigh : ", "GreenLow : ", "RedHigh : ", "RedLow : "};
constexpr size_t kChromakeyLineLimit = 256;

// The "C" numeric rules for this thread while it lives.
class ClassicLocaleScope {
public:
    ClassicLocaleScope() : classic(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (classic)
            previous = uselocale(classic);
    }
    ~ClassicLocaleScope() {
        if (classic) {
            uselocale(previous);
            freelocale(classic);
        }
    }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    locale_t classic;
    locale_t previous = static_cast<locale_t>(nullptr);
};

// One line without its CR and LF; false at the end of the file. Characters past the limit are
// skipped, so a line without an end costs no more memory than the limit.
bool ReadBoundedLine(FileIO::Archive& ar, std::string& line) {
    line.clear();
    bool any = false;
    char c = 0;
    while (ar.Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        if (c != '\r' && line.size() < kChromakeyLineLimit)
            line += c;
    }
    return any;
}

}  // namespace

ChromakeyBounds ReadChromakeyLines(FileIO::Archive& ar) {
    ChromakeyBounds bounds;
    ClassicLocaleScope classic;
    std::string line;
    for (int i = 0; i < kChromakeyBoundCount && ReadBoundedLine(ar, line); ++i) {
        const char* key = kChromakeyKeys[i];
        if (line.empty() || line.find(key) == std::string::npos)
            continue;
        // The key's length of leading characters gives way to blanks, whatever they were.
        line.replace(0, std::strlen(key), std::strlen(key), ' ');
        const char* number = line.c_str();
        while (*number == ' ' || *number == '\t' || *number == '\v' || *number == '\f')
            ++number;
        bounds.values[i] = static_cast<float>(std::strtod(number, nullptr));
        bounds.present[i] = true;
    }
    return bounds;
}

std::string FormatChromakeyText(const float values[kChromakeyBoundCount]) {
    ClassicLocaleScope classic;
    std::string text;
    char line[512];
    for (int i = 0; i < kChromakeyBoundCount; ++i) {
        std::snprintf(line, sizeof(line), "%s%f\r\n", kChromakeyKeys[i], static_cast<double>(values[i]));
        text += line;
    }
    return text;
}

}  // namespace Device
}  // namespace Tovra
