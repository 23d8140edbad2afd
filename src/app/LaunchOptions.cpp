/*
 * Reads the "KEY:VALUE" arguments of the command line into the launch options. ParseCommandLine
 * hands over one argument at a time; ParseOption splits it at the first colon and picks the field
 * by the key. Sizes go through ReadSize, which enforces a minimum, and switches accept a few exact
 * spellings. Nothing is kept between calls, so the caller's structure has to hold its defaults
 * beforehand.
 */
#include "app/LaunchOptions.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/Debugger.h"
#include "foundation/String.h"

namespace Tovra {
namespace Tool {

namespace {

// Comparing the characters where the loop stops settles both a mismatch and a mere prefix: "1"
// against "10" ends on a terminator and a '0', so it is false. Neither pointer may be null.
bool Equals(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Blanks, a sign and digits, and nothing more: what a size is read from without guessing.
bool IsWholeNumber(const char16_t* text) {
    while (IsBlank(*text)) {
        ++text;
    }
    if (*text == u'+' || *text == u'-') {
        ++text;
    }
    const char16_t* digits = text;
    while (*text >= u'0' && *text <= u'9') {
        ++text;
    }
    // A lone sign or empty text has no digits and fails, and so does anything after the digits,
    // even a blank.
    return text != digits && !*text;
}

// A size read from text that is not a whole number ("1e3" reads as 1) is said once, with the size
// the window gets.
int ReadSize(const char16_t* argument, const char16_t* value, int minimum, const char* what) {
    // The minimum also catches unreadable text: "abc" reads as 0 and gives a width of 800. A whole
    // number such as 640 is raised to 800 too, but without a log line.
    const int size = std::max(LaunchOptionParser::TextToInt(value), minimum);
    if (!IsWholeNumber(value)) {
        const BasicType::String text = BasicType::WideString(argument).ToUtf8String();
        Debugger::Log("Option %s is not a whole number; the %s used is %d.",
                      text.GetText() ? text.GetText() : "", what, size);
    }
    return size;
}

bool IsTrue(const char16_t* value) {
    return Equals(value, u"1") || Equals(value, u"True") || Equals(value, u"true");
}

bool IsFalse(const char16_t* value) {
    return Equals(value, u"0") || Equals(value, u"False") || Equals(value, u"false");
}

}  // namespace

int LaunchOptionParser::TextToInt(const char16_t* text) {
    if (!text) {
        return 0;
    }
    while (IsBlank(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == u'+' || *text == u'-') {
        negative = *text == u'-';
        ++text;
    }
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        // Numbers past the range of an int stop at its limit.
        value = std::min<long long>(value * 10 + (*text - u'0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double LaunchOptionParser::TextToDouble(const char16_t* text) {
    if (!text) {
        return 0.0;
    }
    std::string narrow;
    // The first character outside ASCII ends the number, since narrowing it could turn it into a
    // different character.
    for (; *text && *text < 0x80; ++text) {
        narrow.push_back(static_cast<char>(*text));
    }
    return std::strtod(narrow.c_str(), nullptr);
}

void LaunchOptionParser::ParseOption(const char16_t* argument, LaunchOptions* options, bool* hmdMode) {
    if (!argument) {
        return;
    }
    const char16_t* colon = argument;
    while (*colon && *colon != u':') {
        ++colon;
    }
    if (!*colon) {
        return;  // no colon: the key is empty and matches nothing
    }
    // Only the first colon separates, so "NAME:a:b" gives the name "a:b".
    const std::u16string key(argument, colon);
    const char16_t* value = colon + 1;
    if (key == u"X") {
        options->width = ReadSize(argument, value, MinimumWidth, "width");
    } else if (key == u"Y") {
        options->height = ReadSize(argument, value, MinimumHeight, "height");
    } else if (key == u"RATIO") {
        const double ratio = TextToDouble(value);
        // A value past the float range becomes infinite rather than undefined.
        options->ratio = std::isfinite(ratio) && std::fabs(ratio) > FLT_MAX
                             ? static_cast<float>(std::copysign(INFINITY, ratio))
                             : static_cast<float>(ratio);
    } else if (key == u"HMD") {
        // The switches work one way: HMD and MAX can only be turned on, LOG and CONSOLE only off.
        // Other values leave the field as it was.
        if (IsTrue(value)) {
            *hmdMode = true;
        }
    } else if (key == u"LOG") {
        if (IsFalse(value)) {
            options->showLog = false;
        }
    } else if (key == u"CONSOLE") {
        if (IsFalse(value)) {
            options->showConsole = false;
        }
    } else if (key == u"MAX") {
        if (IsTrue(value)) {
            options->fullScreen = true;
        }
    } else if (key == u"NAME") {
        options->name = value;
    }
}

void LaunchOptionParser::ParseCommandLine(int argc, const char16_t* const* argv, LaunchOptions* options,
                                          bool* hmdMode) {
    // With argc of 3 or less nothing is read and the options stay as passed in.
    for (int i = 3; i < argc; ++i) {
        ParseOption(argv[i], options, hmdMode);
    }
}

}  // namespace Tool
}  // namespace Tovra
