#pragma once
// The command line every helper program shares: --help or -h prints the usage
// and ends with 0 before anything is written; an option the program does not
// take, or a wrong number of arguments, prints the usage to stderr and ends
// with 2. Header-only: each tool is one source file.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ToolCommandLine {

struct Parsed {
    std::vector<std::string> arguments;  // the plain arguments, in order
    std::vector<std::string> options;    // the options the tool takes that were given
    int exitCode = -1;                   // when 0 or above: end with it now
};

// usage: the text after "usage: "; known: the options the tool takes (each
// "--name"); minimum/maximum: how many plain arguments it needs.
inline Parsed Parse(int argc, char** argv, const char* usage, size_t minimum, size_t maximum,
                    const std::vector<std::string>& known = {}) {
    Parsed parsed;
    bool onlyArguments = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (onlyArguments || argument.empty() || argument[0] != '-' || argument == "-") {
            parsed.arguments.push_back(argument);
        } else if (argument == "--") {
            onlyArguments = true;
        } else if (argument == "--help" || argument == "-h") {
            std::printf("usage: %s\n", usage);
            parsed.exitCode = 0;
            return parsed;
        } else if (std::find(known.begin(), known.end(), argument) != known.end()) {
            parsed.options.push_back(argument);
        } else {
            std::fprintf(stderr, "%s: unknown option %s\nusage: %s\n", argv[0], argument.c_str(), usage);
            parsed.exitCode = 2;
            return parsed;
        }
    }
    if (parsed.arguments.size() < minimum || parsed.arguments.size() > maximum) {
        std::fprintf(stderr, "%s: %s\nusage: %s\n", argv[0],
                     parsed.arguments.size() < minimum ? "missing argument" : "too many arguments", usage);
        parsed.exitCode = 2;
    }
    return parsed;
}

inline bool Has(const Parsed& parsed, const char* option) {
    for (const std::string& given : parsed.options) {
        if (given == option) {
            return true;
        }
    }
    return false;
}

}  // namespace ToolCommandLine
