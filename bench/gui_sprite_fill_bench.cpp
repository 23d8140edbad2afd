// Image widget geometry: a tiled sprite covering 2048 x 2048 units with 8 x 8 tiles (65,536
// quads) and 1,000 sprites with a 360-degree radial fill, each as one fill per iteration. The
// floor writes the same number of plain quads straight into the lists.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Sources/GuiBasicSprite.h"
#include "Sources/GuiModule.h"

namespace {

using namespace Tovra;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

// Times sprite geometry on its own, with no panel, tree or world. BenchSprite returns its
// rectangle and texture from plain fields, so a benchmark sets these and the sprite group's
// values, then calls FillSpriteGeometry directly. Fills append to a shared Lists object, which
// each iteration clears first. PlainQuads writes comparable output without any sprite logic for
// the two floors.
class BenchSprite : public Gui::EGuiBasicSprite {
public:
    Vector4 GetDrawingRect() override { return rect; }
    Resource::Texture* GetMainTexture() override { return texture; }
    Vector4 rect{0, 0, 1, 1};
    Resource::Texture* texture = nullptr;
};

struct Lists {
    // Clearing a vector keeps its capacity, so later fills of the same size do not allocate again.
    void Clear() {
        positions.clear();
        uvs.clear();
        colors.clear();
    }
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
};

// Appends count quads in rows of 256, each 8 x 8: quad 257 starts at (8, 8). With 65,536 quads
// that makes 256 rows, the same 2048 x 2048 area as the tiled sprite.
void PlainQuads(Lists& lists, int count) {
    const Color white(1, 1, 1, 1);
    for (int q = 0; q < count; ++q) {
        const float x = static_cast<float>(q % 256) * 8.0f, y = static_cast<float>(q / 256) * 8.0f;
        lists.positions.insert(lists.positions.end(), {Vector3(x, y, 0), Vector3(x, y + 8, 0),
                                                       Vector3(x + 8, y + 8, 0), Vector3(x + 8, y, 0)});
        lists.uvs.insert(lists.uvs.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
        lists.colors.insert(lists.colors.end(), 4, white);
    }
}

void BM_TiledSprite2048(benchmark::State& state) {
    Gui::EGuiModuleInit();
    // Declared before the sprite, which keeps only a raw pointer to it, so the texture is
    // destroyed after the sprite.
    Resource::Texture tile;
    tile.GetImpl()->width = 8;
    tile.GetImpl()->height = 8;
    BenchSprite sprite;
    sprite.texture = &tile;
    // 2048 / 8 gives 256 tiles each way, hence 256 x 256 = 65,536 quads.
    sprite.rect = Vector4(0, 0, 2048, 2048);
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteTiled;
    Lists lists;
    // Once untimed: the lists keep their room, as a widget's do from frame to frame.
    sprite.FillSpriteGeometry(lists.positions, lists.uvs, lists.colors, Vector4(0, 0, 1, 1),
                              Vector4(0, 0, 1, 1));
    for (auto _ : state) {
        lists.Clear();
        sprite.FillSpriteGeometry(lists.positions, lists.uvs, lists.colors, Vector4(0, 0, 1, 1),
                                  Vector4(0, 0, 1, 1));
        benchmark::DoNotOptimize(lists.positions.data());
    }
    // The lists still hold the last iteration's fill alone, at four vertices a quad.
    state.counters["quads"] = static_cast<double>(lists.positions.size() / 4);
}
BENCHMARK(BM_TiledSprite2048)->Unit(benchmark::kMicrosecond);

void BM_PlainQuadsFloor65536(benchmark::State& state) {
    Lists lists;
    // Grows the lists before timing, as the tiled run does, so both loops measure writing and not
    // allocation.
    PlainQuads(lists, 65536);
    for (auto _ : state) {
        lists.Clear();
        PlainQuads(lists, 65536);
        benchmark::DoNotOptimize(lists.positions.data());
    }
}
BENCHMARK(BM_PlainQuadsFloor65536)->Unit(benchmark::kMicrosecond);

void BM_Radial360Sprites1000(benchmark::State& state) {
    Gui::EGuiModuleInit();
    // Held by pointer, so growth of the vector moves the pointers and leaves the sprites in place.
    std::vector<std::unique_ptr<BenchSprite>> sprites;
    for (int i = 0; i < 1000; ++i) {
        sprites.emplace_back(new BenchSprite);
        BenchSprite& sprite = *sprites.back();
        sprite.rect = Vector4(0, 0, 64, 64);
        sprite.GetSpriteGroup().spriteType.value = Gui::SpriteFilled;
        sprite.GetSpriteGroup().fillDirection.value = Gui::FillRadial360;
        // Amounts rise evenly from 0.05 to just under 0.95, with sprite 500 at 0.5, so no sprite
        // is empty or full and the cut falls at many angles.
        sprite.GetSpriteGroup().fillAmount.value = 0.05f + 0.9f * static_cast<float>(i) / 1000.0f;
        // Odd sprites are inverted, so both fill directions are covered.
        sprite.GetSpriteGroup().invert.value = (i & 1) != 0;
    }
    Lists lists;
    for (auto _ : state) {
        lists.Clear();
        // All 1,000 sprites append to the same lists, so the counter below gives their total,
        // which depends on the fill amounts.
        for (auto& sprite : sprites) {
            sprite->FillSpriteGeometry(lists.positions, lists.uvs, lists.colors, Vector4(0, 0, 1, 1),
                                       Vector4(0, 0, 1, 1));
        }
        benchmark::DoNotOptimize(lists.positions.data());
    }
    state.counters["quads"] = static_cast<double>(lists.positions.size() / 4);
}
BENCHMARK(BM_Radial360Sprites1000)->Unit(benchmark::kMicrosecond);

void BM_PlainQuadsFloor4000(benchmark::State& state) {
    Lists lists;
    // 4,000 quads are four for each of the 1,000 radial sprites; compare with that run's "quads"
    // counter before setting the times side by side.
    PlainQuads(lists, 4000);
    for (auto _ : state) {
        lists.Clear();
        PlainQuads(lists, 4000);
        benchmark::DoNotOptimize(lists.positions.data());
    }
}
BENCHMARK(BM_PlainQuadsFloor4000)->Unit(benchmark::kMicrosecond);

}  // namespace
