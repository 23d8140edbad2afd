#pragma once
// The lines of an image reader that refuses a picture. A texture tried more than once (set by a
// script before and after its holder joins the World, named by two materials) is told about once
// for each file and reason, as the file layer tells the files it refuses.
#include <string>

namespace Tovra {
namespace TexImage {

// The file a texture is being read from, on this thread, while the scope lives. Within it a
// reader's refusal names the file, is told once in a run for that file and line, and only the
// first refusal of one read is told: what a reader says after it follows from that.
class RefusalScope {
public:
    explicit RefusalScope(const char* osPath);
    ~RefusalScope();
    RefusalScope(const RefusalScope&) = delete;
    RefusalScope& operator=(const RefusalScope&) = delete;

private:
    friend void TellRefusal(const char* format, ...);

    std::string path;
    bool told = false;
    RefusalScope* outer;
};

// One line in the resource load errors (the default log mask shows them). Outside a scope it is
// written as it is.
void TellRefusal(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace TexImage
}  // namespace Tovra
