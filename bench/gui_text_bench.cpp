// GUI text: fitting a label's text (the size loop shrinks the size a few times) and printing its
// glyph quads for 1,000 and 10,000 characters, next to the floor of the same breaking and quads
// from a flat glyph table ("over_floor" is the label's processor time over the floor's), and the
// same on a font whose V has 200,000 kerning pairs (as fast as without them once the pairs are
// indexed); and reading a ".fnt" of 20,000 "char" and "kerning" lines, and one of 200,000
// "kerning" lines on one glyph, next to reading the first one's bytes. Files go to the program's
// scratch folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "Sources/GuiBMFont.h"
#include "ThreadCpuTime.h"
#include "Sources/GuiFont.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiModule.h"

namespace {

using namespace Tovra;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;

// Printable ASCII, 16 pixels wide, on a 32-high line.
void FillAscii(Gui::EGuiBMFont& table) {
    table.lineHeight = 32;
    table.textureWidth = 512;
    table.textureHeight = 256;
    for (int c = 32; c < 127; ++c) {
        Gui::EGuiBMGlyph* g = table.GetGlyph(c, true);
        g->x = (c % 32) * 16, g->y = (c / 32) * 32, g->width = 14, g->height = 24;
        g->xoffset = 1, g->yoffset = 4, g->xadvance = 16, g->channel = 15;
    }
    table.GetGlyph('V', false)->SetKerning('A', -2);
}

// Lines of 50 characters: twice as many lines as a 400-high label holds at full size, so the
// fitting shrinks the size a few times.
std::u16string Text(int characters) {
    std::u16string text;
    for (int i = 0; i < characters; ++i) {
        text += (i % 50 == 49) ? u'\n' : static_cast<char16_t>(u'A' + (i * 7) % 26);
    }
    return text;
}

// 200,000 pairs on V, set before the table is filled so that the pair after A comes last; the
// text has no pair at its Vs, so a scan of the pairs would pass all of them at every V.
void AddManyKerningPairs(Gui::EGuiBMFont& table) {
    Gui::EGuiBMGlyph* v = table.GetGlyph('V', true);
    for (int i = 0; i < 200000; ++i) {
        v->SetKerning(0x4E00 + i, -1);
    }
}

// Processor microseconds per fit and print of the floor, by the number of characters (the floor
// runs first).
std::map<int64_t, double>& FloorUs() {
    static std::map<int64_t, double> us;
    return us;
}

// The floor: the label's work in flat form at the size the fitting ends on (half the design
// size: lines of 50 glyphs of 8 pixels, 16 high). A flat table of FillAscii's glyphs, then per
// character the line break at newlines and at the width, one quad with texture corners and a
// colour, each line centred in the label, and the block moved to the label's centre.
void BM_LabelFloor(benchmark::State& state) {
    struct FlatGlyph {
        float left, bottom, right, top, advance;
        Vector2 corners[4];
        bool present;
    };
    constexpr float kScale = 0.5f;
    FlatGlyph table[128] = {};
    for (int c = 32; c < 127; ++c) {
        const float x0 = static_cast<float>((c % 32) * 16) / 512.0f, x1 = x0 + 14.0f / 512.0f;
        const float y0 = static_cast<float>((c / 32) * 32) / 256.0f, y1 = y0 + 24.0f / 256.0f;
        table[c] = FlatGlyph{1 * kScale,
                             -(4 + 24) * kScale,
                             (1 + 14) * kScale,
                             -4 * kScale,
                             16 * kScale,
                             {Vector2(x0, y1), Vector2(x0, y0), Vector2(x1, y0), Vector2(x1, y1)},
                             true};
    }
    const int characters = static_cast<int>(state.range(0));
    const std::u16string text = Text(characters);
    const float width = 1200.0f, lineHeight = 32 * kScale;
    const float blockTop = std::round(0.5f * static_cast<float>(characters / 50) * lineHeight);
    const Color tint(1, 1, 1, 1);
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    auto centre = [&](size_t first, float lineWidth) {
        const float shift = std::round(-0.5f * width) + (width - lineWidth) * 0.5f;
        for (size_t i = first; i < positions.size(); ++i) {
            positions[i].x += shift;
            positions[i].y += blockTop;
        }
    };
    auto fitAndPrint = [&] {
        positions.clear(), uvs.clear(), colors.clear();
        float x = 0, y = 0;
        size_t lineFirst = 0;
        for (const char16_t c : text) {
            if (c == u'\n' || c >= 128 || !table[c].present) {
                if (c == u'\n') {
                    centre(lineFirst, x);
                    lineFirst = positions.size();
                    x = 0, y += lineHeight;
                }
                continue;
            }
            const FlatGlyph& g = table[c];
            if (x + g.advance > width) {
                centre(lineFirst, x);
                lineFirst = positions.size();
                x = 0, y += lineHeight;
            }
            const float left = x + g.left, right = x + g.right, bottom = g.bottom - y, top = g.top - y;
            positions.insert(positions.end(), {Vector3(left, bottom, 0), Vector3(left, top, 0),
                                               Vector3(right, top, 0), Vector3(right, bottom, 0)});
            uvs.insert(uvs.end(), g.corners, g.corners + 4);
            colors.insert(colors.end(), 4, tint);
            x += g.advance;
        }
        centre(lineFirst, x);
        benchmark::DoNotOptimize(positions.data());
    };
    FloorUs()[state.range(0)] = Tovra::Bench::CpuNsPerIteration(state, fitAndPrint) / 1e3;
    state.counters["quads"] = static_cast<double>(positions.size() / 4);
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_LabelFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void LabelFitAndPrint(benchmark::State& state, bool manyKerningPairs) {
    Gui::EGuiModuleInit();
    Gui::EGuiFont font;
    if (manyKerningPairs) {
        AddManyKerningPairs(*font.GetGlyphTable());
    }
    FillAscii(*font.GetGlyphTable());
    const int characters = static_cast<int>(state.range(0));
    Gui::EGuiLabel label;
    label.GetWidgetGroup().width.value = 1200;
    label.GetWidgetGroup().height.value = characters / 50 * 16;
    label.GetLabelGroup().fontSize.value = 32;
    label.SetFont(&font);
    label.SetText(false, Text(characters));
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    const double us = Tovra::Bench::CpuNsPerIteration(state,
                                                      [&] {
                                                          positions.clear(), uvs.clear(), colors.clear();
                                                          label.FitText(true);
                                                          label.FillGeometry(positions, uvs, colors);
                                                          benchmark::DoNotOptimize(positions.data());
                                                      }) /
                      1e3;
    const double floor = FloorUs()[state.range(0)];
    if (floor > 0.0) {
        state.counters["over_floor"] = us / floor;
    }
    state.counters["quads"] = static_cast<double>(positions.size() / 4);
    state.SetItemsProcessed(state.iterations() * characters);
    label.SetFont(nullptr);
}

void BM_LabelFitAndPrint(benchmark::State& state) {
    LabelFitAndPrint(state, false);
}
BENCHMARK(BM_LabelFitAndPrint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LabelFitAndPrintManyKerningPairs(benchmark::State& state) {
    LabelFitAndPrint(state, true);
}
BENCHMARK(BM_LabelFitAndPrintManyKerningPairs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 "char" and 10,000 "kerning" lines as a font tool writes them.
const std::string& LargeFontFile() {
    static const std::string path = [] {
        const std::string file = Tovra::Bench::Scratch() + "/vl-bench-large.fnt";
        std::ofstream out(file, std::ios::binary);
        out << "info face=\"bench\" size=32\ncommon lineHeight=32 base=26 scaleW=1024 scaleH=1024 pages=1 "
               "packed=0\n"
            << "page id=0 file=\"bench_0.png\"\nchars count=10000\n";
        for (int i = 0; i < 10000; ++i) {
            out << "char id=" << (0xAC00 + i) << " x=" << (i % 64) * 16 << " y=" << (i / 64) % 64 * 16
                << " width=14 height=14 xoffset=1 yoffset=2 xadvance=15 page=0 chnl=15\n";
        }
        out << "kernings count=10000\n";
        for (int i = 0; i < 10000; ++i) {
            out << "kerning first=" << (0xAC00 + (i * 13) % 10000) << " second=" << (0xAC00 + i)
                << " amount=-1\n";
        }
        return file;
    }();
    return path;
}

void ReadFntFile(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        Gui::EGuiBMFont table;
        table.Read(path.c_str());
        benchmark::DoNotOptimize(table.GetGlyphCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadFnt(benchmark::State& state) {
    ReadFntFile(state, LargeFontFile());
}
BENCHMARK(BM_ReadFnt)->Unit(benchmark::kMillisecond);

// 200,000 "kerning" lines, all on one glyph.
const std::string& ManyKerningPairsFontFile() {
    static const std::string path = [] {
        const std::string file = Tovra::Bench::Scratch() + "/vl-bench-kerned.fnt";
        std::ofstream out(file, std::ios::binary);
        out << "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=1 packed=0\n"
            << "char id=86 x=64 y=0 width=20 height=24 xoffset=0 yoffset=4 xadvance=22 page=0 chnl=15\n";
        for (int i = 0; i < 200000; ++i) {
            out << "kerning first=" << (0x4E00 + i) << " second=86 amount=-1\n";
        }
        return file;
    }();
    return path;
}

void BM_ReadFntManyKerningPairs(benchmark::State& state) {
    ReadFntFile(state, ManyKerningPairsFontFile());
}
BENCHMARK(BM_ReadFntManyKerningPairs)->Unit(benchmark::kMillisecond);

// The floor: the same file's bytes read through the C library.
void BM_ReadFntBytesFloor(benchmark::State& state) {
    const std::string& path = LargeFontFile();
    std::vector<char> buffer(16384);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t total = 0;
        for (size_t got; file != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
            total += got;
        }
        if (file != nullptr) {
            std::fclose(file);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadFntBytesFloor)->Unit(benchmark::kMillisecond);

}  // namespace
