// Temporary copies of archive entries, for libraries that read real files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"
#include "foundation/VirtualDirectory.h"
#include "foundation/ZipIndex.h"

namespace Tovra {
namespace FileIO {

namespace {

// Copies still present at exit are removed with the list.
struct TemporaryFileList {
    std::vector<std::unique_ptr<VirtualDirectory::TemporaryFile>> records;
    ~TemporaryFileList() {
        for (auto& record : records) {
            Os::RemoveFile(record->copyPath.GetWindowsPath().GetText());
        }
    }
};

TemporaryFileList& TemporaryFiles() {
    // Built on first use and destroyed at normal process exit, which is when the destructor above
    // removes the remaining copies.
    static TemporaryFileList list;
    return list;
}

// Flattens a relative entry path into a single file name, so the copy needs no subfolders:
// "ui/a.png" becomes "ui.a.png".
std::string Dotted(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '/' || c == '\\') {
            c = '.';
        }
    }
    return out;
}

// The slash test keeps "/data/ab/x" from matching the folder "/data/a". The size test demands at
// least one character after the slash, so the callers' substr(folder.size() + 1) is never empty.
bool StartsWithFolder(const std::string& text, const std::string& folder) {
    return text.size() > folder.size() + 1 && text.compare(0, folder.size(), folder) == 0 &&
           text[folder.size()] == '/';
}

// Creates the copy under the wanted name, or under "name(2).ext", "name(3).ext"...
// when a copy of that name exists already, so two users never share one copy.
int CreateUnique(const std::string& wanted, std::string& chosen) {
    size_t slash = wanted.rfind('/');
    size_t dot = wanted.rfind('.');
    // A dot before the last slash belongs to a folder name, so the number then goes at the end:
    // "/a.b/file" gives "/a.b/file(2)".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        dot = wanted.size();
    }
    for (int attempt = 1; attempt < 10000; ++attempt) {
        chosen = attempt == 1
                     ? wanted
                     : wanted.substr(0, dot) + "(" + std::to_string(attempt) + ")" + wanted.substr(dot);
        // O_EXCL makes the existence test and the creation one step. Only EEXIST leads to the next
        // number; any other error is returned at once.
        int fd = Os::OpenRegularForWriting(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, const unsigned char* data, size_t n) {
    while (n > 0) {
        ssize_t written = write(fd, data, n);
        // A signal can interrupt write before it takes a byte, so that case is retried. A short
        // write just moves data forward, and a result of 0 counts as failure so the loop cannot
        // spin.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

int VirtualDirectory::TemporaryFile::GetCount() {
    return static_cast<int>(TemporaryFiles().records.size());
}

void VirtualDirectory::TemporaryFile::Remove(const Path& path) {
    auto& records = TemporaryFiles().records;
    for (size_t i = 0; i < records.size(); ++i) {
        // The caller may pass either the copy's path or the original entry's path. Only the first
        // matching record goes, and the loop ends there because erase shifts the later ones.
        if (records[i]->copyPath.Compare(path) || records[i]->entryPath.Compare(path)) {
            Os::RemoveFile(records[i]->copyPath.GetWindowsPath().GetText());
            records.erase(records.begin() + static_cast<long>(i));
            return;
        }
    }
}

// Extracts the archive entry this path names into a real file and then points this path at the
// copy. Every failure returns before SetText, so the path still names the entry.
bool Path::MakeTemporaryCopy() {
    VirtualDirectory* folder = VirtualDirectory::FindDirectory(*this);
    VirtualDirectory::FileInfo* info = folder ? VirtualDirectory::FindFile(*this) : nullptr;
    VirtualDirectory* root = VirtualDirectory::GetRoot();
    if (!folder || !info || !folder->IsArchive() || !root) {
        return false;
    }
    std::string entryText = GetWindowsPath().GetText();
    std::string name;
    std::string rootText = root->GetPath().GetWindowsPath().GetText();
    // Without an "Assets" root the copy lands beside the archive: for an archive "/d/a.zip", the
    // entry "/d/a.zip/x/y.png" becomes "/d/a.zip(tmp).x.y.png".
    if (strcmp(root->GetPath().GetFileName().GetText(), "Assets") != 0) {
        VirtualDirectory* top = folder->FindTopArchive();
        std::string topText = top ? top->GetPath().GetWindowsPath().GetText() : std::string();
        if (!top || !StartsWithFolder(entryText, topText)) {
            return false;
        }
        name = folder->GetWindowsPath() + "(tmp)." + Dotted(entryText.substr(topText.size() + 1));
    } else {
        if (rootText.size() < 7 || !StartsWithFolder(entryText, rootText)) {
            return false;
        }
        // 7 is the length of "/Assets". With the root "/game/Assets", the entry
        // "/game/Assets/ui/a.zip/b.png" is copied to "/game/Temp/ui.a.zip.b.png".
        name = rootText.substr(0, rootText.size() - 7) + "/Temp/" +
               Dotted(entryText.substr(rootText.size() + 1));
    }
    if (name.empty()) {
        return false;
    }

    std::vector<unsigned char> bytes;
    FILE* archive = Os::OpenRegular(folder->GetWindowsPath().c_str(), "rb");
    if (!archive) {
        return false;
    }
    bool readOk;
    // Method 8 is deflate in the ZIP format; for other methods the bytes from start to end are
    // copied unchanged.
    if (info->method == 8) {
        readOk = InflateZipEntry(archive, info->start, info->end - info->start, info->size, info->crc, bytes);
    } else {
        bytes.resize(static_cast<size_t>(info->end - info->start));
        readOk = fseeko(archive, static_cast<off_t>(info->start), SEEK_SET) == 0 &&
                 fread(bytes.data(), 1, bytes.size(), archive) == bytes.size();
    }
    fclose(archive);

    std::string chosen;
    int fd = CreateUnique(name, chosen);
    if (fd < 0) {
        return false;
    }
    bool written = readOk && WriteAll(fd, bytes.data(), bytes.size());
    // close stands first so that the descriptor is released even after a failed write, and its own
    // error also counts as a failed copy.
    written = close(fd) == 0 && written;
    if (!written) {
        // An empty or partial copy must not pass for the entry.
        Os::RemoveFile(chosen.c_str());
        LogFileProblem("Temporary copy of %s failed", entryText.c_str());
        return false;
    }

    std::unique_ptr<VirtualDirectory::TemporaryFile> record(new VirtualDirectory::TemporaryFile);
    record->directory = folder;
    // This must be stored before SetText below replaces the entry's path with the copy's.
    record->entryPath = *this;
    record->copyPath.SetText(chosen.c_str());
    SetText(chosen.c_str());
    TemporaryFiles().records.push_back(std::move(record));
    return true;
}

}  // namespace FileIO
}  // namespace Tovra
