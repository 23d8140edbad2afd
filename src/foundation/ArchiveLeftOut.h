#pragma once
// The entries of one archive refused for what they are, its nested archives included: one line
// for each reason, with how many and the first one's name, however many entries share it.
#include <cstdint>
#include <string>

namespace Tovra {
namespace FileIO {

class ArchiveLeftOut {
public:
    enum Reason {
        kNeedsZip64,
        kOutsideArchive,
        kNameRefused,
        kNestedTooDeeply,
        kEncrypted,
        kUnknownMethod,
        kNestedArchiveTooDeep,
        kNestedArchiveCompressed,
        kReasonCount
    };

    // method: the entry's compression method, said for kUnknownMethod.
    void Add(Reason reason, const std::string& name, int method = 0);
    // Adds what another tally of the same archive holds, after what this one holds.
    void Merge(const ArchiveLeftOut& other);
    // One line for each reason met, naming the archive's physical file.
    void Say(const std::string& archive) const;

private:
    struct Tally {
        int64_t count = 0;
        std::string first;
        int method = 0;
    };
    Tally tallies[kReasonCount];
};

}  // namespace FileIO
}  // namespace Tovra
