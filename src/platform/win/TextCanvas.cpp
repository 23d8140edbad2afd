#include "platform/win/TextCanvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Debugger.h"
#include "platform/win/WindowState.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Win {

namespace {
// Liberation Sans is metric-compatible with the engine's font; DejaVu is the fallback.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

SDL_Surface* AsSurface(void* s) {
    return static_cast<SDL_Surface*>(s);
}

SDL_Rect ToSdl(const Rect& r) {
    return SDL_Rect{r.left, r.top, r.Width(), r.Height()};
}

bool EnsureTtf() {
    static bool tried = false;
    static bool ready = false;
    if (!tried) {
        tried = true;
        ready = TTF_Init() == 0;
        if (!ready) {
            Debugger::Log("Window text: the font library could not start (%s)", TTF_GetError());
        }
    }
    return ready;
}

TTF_Font* OpenSized(int height) {
    for (const char* file : kFontFiles) {
        // Point size equals pixel size here; step down until the line fits.
        for (int size = height; size >= 4; --size) {
            TTF_Font* font = TTF_OpenFont(file, size);
            if (!font) {
                break;
            }
            if (TTF_FontHeight(font) <= height) {
                return font;
            }
            TTF_CloseFont(font);
        }
    }
    return nullptr;
}

SDL_Surface* WindowSurface(WindowHandle window, Rect* area) {
    SDL_Window* native = static_cast<SDL_Window*>(GetNativeWindow(window));
    if (!native || !GetNativeClientArea(window, area)) {
        return nullptr;
    }
    // Plain window framebuffers: a GPU-backed one would make GL contexts of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(native);
}
// The first characters of a UTF-8 line (all of it when it has fewer).
std::string TextCanvasLeadingCharacters(const char* utf8, int characters) {
    const char* end = utf8;
    for (; *end; ++end) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(*end) & 0xC0) != 0x80 && characters-- == 0) {
            break;
        }
    }
    return std::string(utf8, end);
}

// The start of a left-aligned line that draws every pixel the line shows within
// width: the characters that fit and some beyond, so that glyphs reaching back
// over the edge and the shaping at the cut stay out of sight. The whole line
// when that cannot be shown.
std::string TextCanvasVisiblePrefix(const TextFont* font, const char* utf8, int width) {
    TTF_Font* ttf = static_cast<TTF_Font*>(font->Handle());
    int extent = 0;
    int count = 0;
    if (TTF_MeasureUTF8(ttf, utf8, width, &extent, &count) != 0 || count < 0) {
        return utf8;
    }
    const std::string covering = TextCanvasLeadingCharacters(utf8, count + 4);
    int coveringWidth = 0;
    int coveringHeight = 0;
    if (covering.size() == std::strlen(utf8) ||
        TTF_SizeUTF8(ttf, covering.c_str(), &coveringWidth, &coveringHeight) != 0 ||
        coveringWidth < width + font->Height()) {
        return utf8;
    }
    return TextCanvasLeadingCharacters(utf8, count + 8);
}
}  // namespace

TextFont* TextFont::Get(int height) {
    static std::map<int, std::unique_ptr<TextFont>> fonts;
    auto it = fonts.find(height);
    if (it != fonts.end()) {
        return it->second.get();
    }
    TextFont* made = nullptr;
    if (EnsureTtf()) {
        if (TTF_Font* font = OpenSized(height)) {
            made = new TextFont(font, height);
        } else {
            Debugger::Log("Window text: no font file could be opened");
        }
    }
    fonts[height].reset(made);
    return made;
}

// The fonts live until the process ends; closing them then hands the shaping
// library's tables back with them.
TextFont::~TextFont() {
    TTF_CloseFont(static_cast<TTF_Font*>(font));
}

int TextFont::TextWidth(const char* utf8) const {
    int w = 0, h = 0;
    if (!utf8 || !*utf8 || TTF_SizeUTF8(static_cast<TTF_Font*>(font), utf8, &w, &h) != 0) {
        return 0;
    }
    return w;
}

// A view such as the log redraws mostly the lines it drew last time, and
// shaping text costs far more than copying its image: the canvas keeps the
// images of its most recent lines.
struct TextCanvas::LineImages {
    static constexpr size_t kMaxLines = 64;
    static constexpr size_t kMaxBytes = size_t(8) << 20;
    struct Entry {
        const TextFont* font;
        Rgb colour;
        std::string text;
        int width;  // 0: the whole line; else the visible width it was cut to
        SDL_Surface* image;
        size_t bytes;
        uint64_t lastUse;
    };
    std::vector<Entry> entries;
    size_t bytes = 0;
    uint64_t clock = 0;

    ~LineImages() {
        for (Entry& entry : entries) {
            SDL_FreeSurface(entry.image);
        }
    }
    // width: the visible width a cut image was made for (0: the whole line).
    SDL_Surface* Find(const TextFont* font, const char* text, Rgb colour, int width) {
        for (Entry& entry : entries) {
            if (entry.font == font && entry.colour.r == colour.r && entry.colour.g == colour.g &&
                entry.colour.b == colour.b && (entry.width == 0 || entry.width == width) &&
                entry.text == text) {
                entry.lastUse = ++clock;
                return entry.image;
            }
        }
        return nullptr;
    }
    // Takes the image when it is kept; false leaves it with the caller.
    bool Keep(const TextFont* font, const char* text, Rgb colour, int width, SDL_Surface* image) {
        const size_t size = size_t(image->pitch) * size_t(image->h);
        if (size > kMaxBytes / 4) {
            return false;
        }
        while (!entries.empty() && (entries.size() >= kMaxLines || bytes + size > kMaxBytes)) {
            size_t oldest = 0;
            for (size_t i = 1; i < entries.size(); ++i) {
                if (entries[i].lastUse < entries[oldest].lastUse) {
                    oldest = i;
                }
            }
            SDL_FreeSurface(entries[oldest].image);
            bytes -= entries[oldest].bytes;
            entries[oldest] = std::move(entries.back());
            entries.pop_back();
        }
        entries.push_back(Entry{font, colour, text, width, image, size, ++clock});
        bytes += size;
        return true;
    }
};

TextCanvas::TextCanvas() {}

TextCanvas::~TextCanvas() {
    delete lineImages;
    if (surface) {
        SDL_FreeSurface(AsSurface(surface));
    }
}

bool TextCanvas::Begin(int width, int height) {
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (surface && AsSurface(surface)->w == width && AsSurface(surface)->h == height) {
        return true;
    }
    if (surface) {
        SDL_FreeSurface(AsSurface(surface));
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    return surface != nullptr;
}

int TextCanvas::Width() const {
    return surface ? AsSurface(surface)->w : 0;
}

int TextCanvas::Height() const {
    return surface ? AsSurface(surface)->h : 0;
}

void TextCanvas::Fill(const Rect& rect, Rgb c) {
    if (!surface) {
        return;
    }
    SDL_Surface* s = AsSurface(surface);
    const SDL_Rect r = ToSdl(rect);
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

void TextCanvas::MoveRowsUp(int top, int bottom, int distance) {
    SDL_Surface* s = AsSurface(surface);
    if (!s || distance <= 0) {
        return;
    }
    top = top < 0 ? 0 : top;
    bottom = bottom > s->h ? s->h : bottom;
    if (bottom - top <= distance) {
        return;
    }
    uint8_t* pixels = static_cast<uint8_t*>(s->pixels);
    std::memmove(pixels + size_t(top) * size_t(s->pitch), pixels + size_t(top + distance) * size_t(s->pitch),
                 size_t(bottom - top - distance) * size_t(s->pitch));
}

void TextCanvas::Frame(const Rect& rect, Rgb c) {
    Fill(Rect{rect.left, rect.top, rect.right, rect.top + 1}, c);
    Fill(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, c);
    Fill(Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, c);
    Fill(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, c);
}

void TextCanvas::DrawTextLine(const TextFont* font, const char* utf8, const Rect& rect, Rgb c, bool centre) {
    if (!surface || !font || !utf8 || !*utf8 || rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    if (!lineImages) {
        lineImages = new LineImages();
    }
    // A left-aligned line is clipped at the rectangle's right edge, so only the
    // characters that reach into the rectangle are rendered.
    const int width = centre ? 0 : rect.Width();
    SDL_Surface* text = lineImages->Find(font, utf8, c, width);
    bool owned = false;
    if (!text) {
        const std::string visible = centre ? std::string(utf8) : TextCanvasVisiblePrefix(font, utf8, width);
        const int keptWidth = visible.size() == std::strlen(utf8) ? 0 : width;
        text = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font->Handle()), visible.c_str(),
                                      SDL_Color{c.r, c.g, c.b, 255});
        if (!text) {
            return;
        }
        owned = !lineImages->Keep(font, utf8, c, keptWidth, text);
    }
    SDL_Rect clip = ToSdl(rect);
    SDL_SetClipRect(AsSurface(surface), &clip);
    SDL_Rect at{rect.left, rect.top + (rect.Height() - text->h) / 2, text->w, text->h};
    if (centre) {
        at.x = rect.left + (rect.Width() - text->w) / 2;
    }
    SDL_BlitSurface(text, nullptr, AsSurface(surface), &at);
    SDL_SetClipRect(AsSurface(surface), nullptr);
    if (owned) {
        SDL_FreeSurface(text);
    }
}

bool TextCanvas::ReadPixel(int x, int y, Rgb* out) const {
    SDL_Surface* s = AsSurface(surface);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) {
        return false;
    }
    const Uint32 pixel =
        *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    SDL_GetRGB(pixel, s->format, &out->r, &out->g, &out->b);
    return true;
}

bool TextCanvas::PresentTo(WindowHandle window) {
    if (!surface) {
        return false;
    }
    Rect area;
    SDL_Surface* target = WindowSurface(window, &area);
    if (!target) {
        return false;
    }
    SDL_Rect at{area.left, area.top, Width(), Height()};
    SDL_BlitSurface(AsSurface(surface), nullptr, target, &at);
    SDL_Window* native = static_cast<SDL_Window*>(GetNativeWindow(window));
    return SDL_UpdateWindowSurface(native) == 0;
}

bool ReadWindowPixel(WindowHandle window, int x, int y, Rgb* out) {
    // A paint asked for and not yet made is part of what the window shows.
    Detail::PaintInvalidated();
    Rect area;
    SDL_Surface* s = WindowSurface(window, &area);
    if (!s) {
        return false;
    }
    const int px = area.left + x;
    const int py = area.top + y;
    if (x < 0 || y < 0 || px >= s->w || py >= s->h || SDL_MUSTLOCK(s)) {
        return false;
    }
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + px * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGB(pixel, s->format, &out->r, &out->g, &out->b);
    return true;
}

}  // namespace Win
}  // namespace Tovra
