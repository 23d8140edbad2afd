#include "foundation/ArchiveLeftOut.h"

#include <cstring>
#include <utility>

#include "foundation/FileLog.h"

namespace Tovra {
namespace FileIO {

namespace {

// What a line says of one entry, and of many: {name}, {count} and {method} are filled in.
struct Wording {
    const char* one;
    const char* many;
};

const Wording kWordings[ArchiveLeftOut::kReasonCount] = {
    {"entry {name} needs ZIP64, left out", "{count} entries need ZIP64, left out (the first: {name})"},
    {"entry {name} lies outside the archive, left out",
     "{count} entries lie outside the archive, left out (the first: {name})"},
    {"entry name {name} refused", "{count} entry names refused (the first: {name})"},
    {"entry {name} is nested too deeply, left out",
     "{count} entries are nested too deeply, left out (the first: {name})"},
    {"entry {name} is encrypted, left out", "{count} entries are encrypted, left out (the first: {name})"},
    {"entry {name} uses compression method {method}, left out",
     "{count} entries use compression methods other than stored and deflated, left out (the first: {name}, "
     "method {method})"},
    {"nested archive {name} is nested too deeply, left out",
     "{count} nested archives are nested too deeply, left out (the first: {name})"},
    {"nested archive {name} is compressed, left out",
     "{count} nested archives are compressed, left out (the first: {name})"},
};

// One pass over the wording, so that a name holding "{count}" stays as it is.
std::string Fill(const char* wording, const std::string& name, int64_t count, int method) {
    const std::pair<const char*, std::string> fields[] = {
        {"{name}", name}, {"{count}", std::to_string(count)}, {"{method}", std::to_string(method)}};
    std::string out;
    for (const char* c = wording; *c;) {
        bool filled = false;
        for (const auto& field : fields) {
            const size_t length = strlen(field.first);
            if (strncmp(c, field.first, length) == 0) {
                out += field.second;
                c += length;
                filled = true;
                break;
            }
        }
        if (!filled) {
            out += *c++;
        }
    }
    return out;
}

}  // namespace

void ArchiveLeftOut::Add(Reason reason, const std::string& name, int method) {
    Tally& tally = tallies[reason];
    if (tally.count++ == 0) {
        tally.first = name;
        tally.method = method;
    }
}

void ArchiveLeftOut::Merge(const ArchiveLeftOut& other) {
    for (int reason = 0; reason < kReasonCount; ++reason) {
        const Tally& more = other.tallies[reason];
        Tally& tally = tallies[reason];
        if (tally.count == 0) {
            tally.first = more.first;
            tally.method = more.method;
        }
        tally.count += more.count;
    }
}

void ArchiveLeftOut::Say(const std::string& archive) const {
    for (int reason = 0; reason < kReasonCount; ++reason) {
        const Tally& tally = tallies[reason];
        if (tally.count > 0) {
            const Wording& wording = kWordings[reason];
            LogFileProblem(
                "Archive %s: %s", archive.c_str(),
                Fill(tally.count == 1 ? wording.one : wording.many, tally.first, tally.count, tally.method)
                    .c_str());
        }
    }
}

}  // namespace FileIO
}  // namespace Tovra
