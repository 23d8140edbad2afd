/*
 * Turns size rules for pictures into yes or no answers, handing TellRefusal the numbers behind
 * each no. The checks keep no state: the first three need only sizes known before decoding, while
 * AcceptDecodedPart needs a count of what the data really gave.
 */
#include "Resource/TexImage/ImageLimits.h"

#include "Resource/TexImage/ReaderRefusal.h"

namespace Tovra {
namespace TexImage {

bool AcceptImageSize(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (FitsImageLimits(width, height, bytesPerPixel))
        return true;
    // The shift turns the byte cap into megabytes: 2^30 >> 20 prints as 1024.
    TellRefusal("Image %lld x %lld is larger than a texture can hold (%lld texels a side, %lld MB)",
                static_cast<long long>(width), static_cast<long long>(height),
                static_cast<long long>(kMaxImageSide), static_cast<long long>(kMaxImageBytes >> 20));
    return false;
}

// Exactly half is enough: of 100 needed bytes, 50 held pass and 49 are refused. A negative count
// is taken as zero.
bool AcceptImageData(int64_t heldBytes, int64_t neededBytes) {
    if (heldBytes < 0) {
        heldBytes = 0;
    }
    if (neededBytes <= 2 * heldBytes)
        return true;
    TellRefusal("Image file holds %lld of the %lld bytes its picture needs",
                static_cast<long long>(heldBytes), static_cast<long long>(neededBytes));
    return false;
}

// Cross-multiplying avoids a rounding division. At an expansion of 128 / 2, a 10-byte file may
// give 640 bytes (1280 <= 1280) but not 641 (1282).
bool AcceptImageExpansion(int64_t fileBytes, int64_t decodedBytes, int64_t expansionNum,
                          int64_t expansionDen) {
    if (fileBytes < 0) {
        return true;  // a stream of unknown length; the side limits still hold
    }
    // Both sides stay far below 2^63: pictures are capped at 2^30 bytes, files near it.
    if (decodedBytes * expansionDen <= fileBytes * expansionNum)
        return true;
    TellRefusal(
        "Image file holds %lld bytes; its picture needs %lld, more than the format's "
        "expansion of %lld bytes to %lld can give",
        static_cast<long long>(fileBytes), static_cast<long long>(decodedBytes),
        static_cast<long long>(expansionDen), static_cast<long long>(expansionNum));
    return false;
}

bool AcceptDecodedPart(int64_t decoded, int64_t needed, const char* units) {
    if (decoded < 0) {
        decoded = 0;
    }
    if (needed <= 2 * decoded)
        return true;
    // units goes only into the message and has no part in the decision.
    TellRefusal("Image data decodes to %lld of the %lld %s its picture needs",
                static_cast<long long>(decoded), static_cast<long long>(needed), units);
    return false;
}

}  // namespace TexImage
}  // namespace Tovra
