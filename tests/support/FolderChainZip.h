#pragma once
// Archives whose entry names open a folder for nearly every part: the shape that makes an
// archive's index large for its bytes.
#include <algorithm>
#include <string>

#include "ZipWriter.h"

namespace TestSupport {

// count empty entries, each a first part of its own and then parts - 1 more, every part
// partLength long (the first is the entry's number padded with "a", the others "b"): each entry
// opens parts - 1 folders of its own.
inline std::string FolderChainZip(int count, int parts, size_t partLength) {
    ZipWriter z;
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i);
        name.resize(std::max(name.size(), partLength), 'a');
        for (int part = 1; part < parts; ++part) {
            name += "/" + std::string(partLength, 'b');
        }
        z.Add(name, "");
    }
    return z.Finish();
}

// The path of the first entry of FolderChainZip under folder.
inline std::string FolderChainFirstEntry(const std::string& folder, int parts, size_t partLength) {
    std::string name = folder + "/0" + std::string(partLength > 0 ? partLength - 1 : 0, 'a');
    for (int part = 1; part < parts; ++part) {
        name += "/" + std::string(partLength, 'b');
    }
    return name;
}

}  // namespace TestSupport
