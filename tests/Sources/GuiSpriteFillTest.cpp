// The quads of image widgets: radial, linear and whole fills, nine-slices and tiles over a fixed
// drawing rectangle, the minimum sizes, and the reactions of the sprite settings to changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Sources/GuiBasicSprite.h"
#include "Sources/GuiWidgetTestSupport.h"

namespace {

using namespace Tovra;
using Gui::EGuiBasicSprite;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

// A sprite whose drawing rectangle, border and texture the test sets.
class RectSprite : public EGuiBasicSprite {
public:
    // These three overrides supply the inputs of the geometry, so a test can choose them without a
    // laid-out widget or a loaded image.
    Vector4 GetDrawingRect() override { return rect; }
    Vector4 GetBorder() override { return border; }
    Resource::Texture* GetMainTexture() override { return texture; }

    // Builds the quads of the current type from the two texture rectangles.
    void Build(const Vector4& outer = Vector4(0, 0, 1, 1), const Vector4& inner = Vector4(0, 0, 1, 1)) {
        // Emptied first, so that Quad and QuadCount describe the latest build alone.
        positions.clear();
        uvs.clear();
        colors.clear();
        FillSpriteGeometry(positions, uvs, colors, outer, inner);
    }
    // Writes the values without invoking their change callbacks. The reactions that swap the 90
    // and 180 directions and limit the amount therefore do not run, and the geometry sees exactly
    // what is passed here.
    void SetFill(int direction, float amount, bool invert) {
        spriteGroup.spriteType.value = Gui::SpriteFilled;
        spriteGroup.fillDirection.value = direction;
        spriteGroup.fillAmount.value = amount;
        spriteGroup.invert.value = invert;
    }
    // The quad's corners.
    std::vector<Vector2> Quad(int q) const {
        // Four vertices make a quad, so quad 4 starts at vertex 16. The index is not checked:
        // callers assert QuadCount first. An uncut quad runs bottom-left, top-left, top-right,
        // bottom-right.
        std::vector<Vector2> corners;
        for (int i = 0; i < 4; ++i) {
            corners.emplace_back(positions[q * 4 + i].x, positions[q * 4 + i].y);
        }
        return corners;
    }
    int QuadCount() const { return static_cast<int>(positions.size() / 4); }

    Vector4 rect{0, 0, 1, 1};
    Vector4 border{0, 0, 0, 0};
    Resource::Texture* texture = nullptr;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
};

// The shoelace sum, with the modulo joining the last corner to the first. The unit square sums to
// -2 in the order used here, and the absolute value makes that an area of 1 whichever way the
// corners run. A repeated corner adds nothing, so wedges stored as quads work too.
float QuadArea(const std::vector<Vector2>& p) {
    float twice = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// The size assertion leaves only this function, before the loop could read past the shorter list;
// the calling test goes on. The tolerance of 0.001 allows expected values rounded to three
// decimals, such as 0.414.
void ExpectCorners(const std::vector<Vector2>& got, const std::vector<Vector2>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.001f) << what << " corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.001f) << what << " corner " << i;
    }
}

class GuiSpriteFillTest : public ::testing::Test {
protected:
    GuiWidgetTest::GuiWidgetScene gui;
    // The sprite is not added to the scene; its geometry is built directly, and each test gets a
    // fresh one.
    RectSprite sprite;
};

// A quarter of 90 degrees is 22.5, whose tangent is 0.414, so the plain wedge rises from the
// bottom edge to (1, 0.414). Inverted, it leans from the left edge to (0.414, 1). A wedge is a
// triangle, so one corner is given twice to fill the quad.
TEST_F(GuiSpriteFillTest, RadialNinetyIsOneWedgeAboutTheBottomLeftCorner) {
    struct Case {
        bool invert;
        std::vector<Vector2> quad;
    } cases[] = {
        {false, {{0, 0}, {1, 0.414f}, {1, 0.414f}, {1, 0}}},
        {true, {{0, 0}, {0, 1}, {0.414f, 1}, {0.414f, 1}}},
    };
    for (const Case& c : cases) {
        sprite.SetFill(Gui::FillRadial90, 0.25f, c.invert);
        sprite.Build();
        ASSERT_EQ(sprite.QuadCount(), 1) << c.invert;
        ExpectCorners(sprite.Quad(0), c.quad, c.invert ? "inverted" : "plain");
        // The texture gets the same cut as the positions.
        for (int i = 0; i < 4; ++i) {
            // Both the drawing and the texture rectangle are the unit square here, so equal cuts
            // show as equal numbers.
            EXPECT_NEAR(sprite.uvs[i].x, sprite.positions[i].x, 0.001f);
            EXPECT_NEAR(sprite.uvs[i].y, sprite.positions[i].y, 0.001f);
        }
    }
}

// A quarter of the full turn is exactly one of the four pieces. The other three are not left out
// but shrink to slivers, so there are still four quads. Inverting moves the whole piece from
// top-left to top-right.
TEST_F(GuiSpriteFillTest, RadialThreeSixtyKeepsOneWholeQuarterAndThinWedgesElsewhere) {
    // Pieces run bottom-left, top-left, top-right, bottom-right.
    struct Case {
        bool invert;
        int whole;
        std::vector<Vector2> corners;
    } cases[] = {
        {false, 1, {{0, 0.5f}, {0, 1}, {0.5f, 1}, {0.5f, 0.5f}}},
        {true, 2, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
    };
    for (const Case& c : cases) {
        sprite.SetFill(Gui::FillRadial360, 0.25f, c.invert);
        sprite.Build();
        ASSERT_EQ(sprite.QuadCount(), 4) << c.invert;
        for (int q = 0; q < 4; ++q) {
            const float area = QuadArea(sprite.Quad(q));
            if (q == c.whole) {
                ExpectCorners(sprite.Quad(q), c.corners, "whole quarter");
            } else {
                // A hundredth of a quarter turn over a quarter of the square.
                EXPECT_GT(area, 0.0f) << c.invert << " piece " << q;
                // A hundredth of 90 degrees is 0.9, with a tangent of about 0.0157. In a piece 0.5
                // by 0.5 that gives 0.5 * 0.5 * 0.0157 / 2, about 0.002, which is well under the
                // limit.
                EXPECT_LT(area, 0.005f) << c.invert << " piece " << q;
            }
        }
    }
}

TEST_F(GuiSpriteFillTest, RadialOneEightyFillsHalfTheLeftHalf) {
    sprite.SetFill(Gui::FillRadial180, 0.25f, false);
    sprite.Build();
    ASSERT_EQ(sprite.QuadCount(), 2);
    // The amount of 0.25 falls wholly on the first half, which is 0.5 wide and 1 high. Half of its
    // area of 0.5 is filled, hence 0.25.
    EXPECT_NEAR(QuadArea(sprite.Quad(0)), 0.25f, 0.002f);
    for (const Vector2& p : sprite.Quad(0)) {
        // The area alone would not show a wedge reaching across the middle, so each corner is held
        // to the left half.
        EXPECT_LE(p.x, 0.5f + 1e-6f);
    }
    EXPECT_LT(QuadArea(sprite.Quad(1)), 0.01f);
    // The half with nothing left to fill still produces a thin quad, which is why the count above
    // stays at two.
    EXPECT_GT(QuadArea(sprite.Quad(1)), 0.0f);
    // Inverted, the halves exchange their roles.
    sprite.SetFill(Gui::FillRadial180, 0.25f, true);
    sprite.Build();
    ASSERT_EQ(sprite.QuadCount(), 2);
    EXPECT_LT(QuadArea(sprite.Quad(0)), 0.01f);
    EXPECT_NEAR(QuadArea(sprite.Quad(1)), 0.25f, 0.002f);
}

TEST_F(GuiSpriteFillTest, WholeAndEmptyFills) {
    for (int direction : {Gui::FillRadial90, Gui::FillRadial180, Gui::FillRadial360}) {
        sprite.SetFill(direction, 1.0f, false);
        sprite.Build();
        // A full amount skips the split into pieces: even the 360 direction, which otherwise gives
        // four quads, gives one.
        ASSERT_EQ(sprite.QuadCount(), 1) << direction;
        ExpectCorners(sprite.Quad(0), {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, "whole");
    }
    // Stored directly, below the smallest share the change reaction allows.
    sprite.SetFill(Gui::FillRadial360, 0.0005f, false);
    sprite.Build();
    EXPECT_TRUE(sprite.positions.empty());
    // A linear fill this small also gives no quad at all, rather than a strip 0.0005 wide.
    sprite.SetFill(Gui::FillHorizontal, 0.0005f, false);
    sprite.Build();
    EXPECT_TRUE(sprite.positions.empty());
}

TEST_F(GuiSpriteFillTest, InvertedHorizontalHalfShowsTheRightHalfOfTheImage) {
    sprite.rect = Vector4(0, 0, 100, 50);
    sprite.SetFill(Gui::FillHorizontal, 0.5f, true);
    sprite.Build();
    ASSERT_EQ(sprite.QuadCount(), 1);
    ExpectCorners(sprite.Quad(0), {{50, 0}, {50, 50}, {100, 50}, {100, 0}}, "positions");
    // The left edge moves to half the width and its u moves with it from 0 to 0.5. Had only the
    // positions moved, the entire image would be squeezed into the right half.
    EXPECT_FLOAT_EQ(sprite.uvs[0].x, 0.5f);
    EXPECT_FLOAT_EQ(sprite.uvs[2].x, 1.0f);
    // Vertical, not inverted: the bottom half.
    sprite.SetFill(Gui::FillVertical, 0.5f, false);
    sprite.Build();
    ExpectCorners(sprite.Quad(0), {{0, 0}, {0, 25}, {100, 25}, {100, 0}}, "vertical");
    // Vertex 1 is the top-left corner, so the image is cut at half its height just as the quad is
    // cut at 25 of 50.
    EXPECT_FLOAT_EQ(sprite.uvs[1].y, 0.5f);
}

// A flip changes only the texture coordinates. The horizontal one exchanges uL and uR, the
// vertical one vB and vT. A value outside the four, such as 7, counts as no flip.
TEST_F(GuiSpriteFillTest, PlainQuadFollowsTheFlip) {
    sprite.rect = Vector4(-5, -5, 5, 5);
    struct Case {
        int flip;
        Vector4 uv;  // uL, vB, uR, vT
    } cases[] = {{Gui::FlipNothing, {0, 1, 1, 0}},
                 {Gui::FlipHorizontally, {1, 1, 0, 0}},
                 {Gui::FlipVertically, {0, 0, 1, 1}},
                 {Gui::FlipBoth, {1, 0, 0, 1}},
                 {7, {0, 1, 1, 0}}};
    for (const Case& c : cases) {
        sprite.GetSpriteGroup().flip.value = c.flip;
        // The rectangle has v running from 1 at the bottom to 0 at the top, so an exchange in
        // either direction is visible in the results.
        sprite.Build(Vector4(0, 1, 1, 0));
        ASSERT_EQ(sprite.QuadCount(), 1);
        // Vertex 0 is bottom-left and takes uL and vB; vertex 2 is the opposite corner and takes
        // uR and vT. Together they cover all four numbers.
        EXPECT_FLOAT_EQ(sprite.uvs[0].x, c.uv.x) << c.flip;
        EXPECT_FLOAT_EQ(sprite.uvs[0].y, c.uv.y) << c.flip;
        EXPECT_FLOAT_EQ(sprite.uvs[2].x, c.uv.z) << c.flip;
        EXPECT_FLOAT_EQ(sprite.uvs[2].y, c.uv.w) << c.flip;
    }
}

TEST_F(GuiSpriteFillTest, NineSliceNeedsABorder) {
    sprite.rect = Vector4(0, 0, 100, 100);
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteSlice;
    sprite.Build();
    // With all four borders at zero a slice falls back to a single quad.
    EXPECT_EQ(sprite.QuadCount(), 1);

    // The centre cell is what the borders leave of the 100 by 100 square: x from 10 to 100 - 30 =
    // 70, y from 20 to 100 - 40 = 60.
    sprite.border = Vector4(10, 20, 30, 40);  // left, bottom, right, top
    sprite.Build(Vector4(0, 0, 1, 1), Vector4(0.1f, 0.2f, 0.7f, 0.6f));
    ASSERT_EQ(sprite.positions.size(), 36u);
    // Column by column, rows bottom to top: the centre cell is the fifth quad.
    ExpectCorners(sprite.Quad(4), {{10, 20}, {10, 60}, {70, 60}, {70, 20}}, "centre");
    // The fifth quad begins at vertex 16, and 18 is its top-right corner. Together they must
    // reproduce the inner texture rectangle unchanged.
    EXPECT_FLOAT_EQ(sprite.uvs[16].x, 0.1f);
    EXPECT_FLOAT_EQ(sprite.uvs[16].y, 0.2f);
    EXPECT_FLOAT_EQ(sprite.uvs[18].x, 0.7f);
    EXPECT_FLOAT_EQ(sprite.uvs[18].y, 0.6f);
    // Only the middle quad goes; the eight around it stay.
    sprite.drawCenter = false;
    sprite.Build(Vector4(0, 0, 1, 1), Vector4(0.1f, 0.2f, 0.7f, 0.6f));
    EXPECT_EQ(sprite.QuadCount(), 8);
}

TEST_F(GuiSpriteFillTest, TilesRepeatAndCutTheLastColumnAndRow) {
    Resource::Texture tile;
    // Only the size is set, with no pixels loaded, because the tiling takes its step from these
    // two numbers.
    tile.GetImpl()->width = 30;
    tile.GetImpl()->height = 30;
    sprite.texture = &tile;
    sprite.rect = Vector4(0, 0, 100, 100);
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteTiled;
    sprite.Build();
    // Along 100 units fit three tiles of 30 and a rest of 10, so there are four columns and four
    // rows.
    ASSERT_EQ(sprite.QuadCount(), 16);
    // Left to right, rows bottom to top: the last quad is the top-right corner tile.
    ExpectCorners(sprite.Quad(15), {{90, 90}, {90, 100}, {100, 100}, {100, 90}}, "last tile");
    // The corner tile shows 10 of its 30 units, so its texture coordinates stop at a third.
    // Running them to 1 would shrink the whole image into the remnant.
    EXPECT_NEAR(sprite.uvs[15 * 4 + 2].x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(sprite.uvs[15 * 4 + 2].y, 1.0f / 3.0f, 1e-5f);
    ExpectCorners(sprite.Quad(0), {{0, 0}, {0, 30}, {30, 30}, {30, 0}}, "first tile");
    EXPECT_FLOAT_EQ(sprite.uvs[2].x, 1.0f);

    // Tiles under two units, no texture, or the "Advanced" type: nothing.
    tile.GetImpl()->width = 1;
    sprite.Build();
    EXPECT_TRUE(sprite.positions.empty());
    // The valid value is put back before the next condition is broken, so each empty result has a
    // single cause.
    tile.GetImpl()->width = 30;
    sprite.texture = nullptr;
    sprite.Build();
    EXPECT_TRUE(sprite.positions.empty());
    sprite.texture = &tile;
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteAdvanced;
    sprite.Build();
    EXPECT_TRUE(sprite.positions.empty());
}

TEST_F(GuiSpriteFillTest, TileCountsAreBoundedAndFarOffRectanglesEnd) {
    Resource::Texture tile;
    tile.GetImpl()->width = 30;
    tile.GetImpl()->height = 30;
    sprite.texture = &tile;
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteTiled;
    // A billion units square would need about 10^15 tiles: nothing is drawn.
    sprite.rect = Vector4(0, 0, 1e9f, 1e9f);
    sprite.Build();
    EXPECT_TRUE(sprite.positions.empty());
    // Far from the origin a tile's width no longer moves the float: the columns are still counted.
    sprite.rect = Vector4(1e9f, 0, 1e9f + 100.0f, 100);
    sprite.Build();
    EXPECT_GT(sprite.QuadCount(), 0);
    // The right edge, 1e9 + 100, rounds to 1e9 + 128. That makes at most five columns of 30 units,
    // times four rows for a height of 100.
    EXPECT_LE(sprite.QuadCount(), 20) << "128 units (the float step there is 64) by 100 in 30-unit tiles";
}

TEST_F(GuiSpriteFillTest, MinimumSizesFollowTheBordersOfSlices) {
    sprite.border = Vector4(5, 1, 6, 2);
    // The borders add up to 11 across, but this type ignores them and the minimum stays at 2.
    EXPECT_EQ(sprite.GetMinWidth(), 2);
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteSlice;
    EXPECT_EQ(sprite.GetMinWidth(), 12);  // 11 made even
    EXPECT_EQ(sprite.GetMinHeight(), 4);  // 3 made even
    sprite.GetSpriteGroup().spriteType.value = Gui::SpriteAdvanced;
    // The Advanced type counts its borders like a slice, although it draws nothing.
    EXPECT_EQ(sprite.GetMinWidth(), 12);
    sprite.border = Vector4(0, 0, 0.4f, 0);
    // A border sum of 0.4 cannot bring the width below 2.
    EXPECT_EQ(sprite.GetMinWidth(), 2);
}

TEST_F(GuiSpriteFillTest, ChangeReactionsRewriteSomeValues) {
    Gui::EGuiBasicSpriteProperty& group = sprite.GetSpriteGroup();
    // Storing a value does nothing by itself; the reaction runs only when the callback is invoked,
    // and it may then rewrite the value that was just stored.
    auto set = [](Component::TypeInt& value, int v) {
        value.value = v;
        value.changed.Invoke(&value);
    };
    struct Case {
        int set, stored;
    } directions[] = {{Gui::FillRadial90, Gui::FillRadial180},
                      {Gui::FillRadial180, Gui::FillRadial90},
                      {Gui::FillHorizontal, Gui::FillHorizontal},
                      {Gui::FillRadial360, Gui::FillRadial360}};
    // The 90 and 180 directions trade places while the other two keep their value, so what is read
    // back can differ from what was set.
    for (const Case& c : directions) {
        set(group.fillDirection, c.set);
        EXPECT_EQ(group.fillDirection.value, c.stored) << c.set;
    }
    // Cleared here because the direction changes above may have set it; the check below then
    // speaks for the type change alone.
    sprite.dirty = false;
    set(group.spriteType, Gui::SpriteAdvanced);
    EXPECT_EQ(group.spriteType.value, Gui::SpriteFilled);
    EXPECT_TRUE(sprite.dirty);
    set(group.spriteType, Gui::SpriteTiled);
    EXPECT_EQ(sprite.GetType(), Gui::SpriteTiled);

    // NaN fails every ordered comparison, so a plain "less than" test would let it through; it has
    // to end at the lower limit of 0.01 like the negative amount. The upper limit is 1.
    const float amounts[][2] = {{std::numeric_limits<float>::quiet_NaN(), 0.01f},
                                {-3.0f, 0.01f},
                                {0.0005f, 0.01f},
                                {0.5f, 0.5f},
                                {7.0f, 1.0f}};
    for (const auto& amount : amounts) {
        group.fillAmount.value = amount[0];
        group.fillAmount.changed.Invoke(&group.fillAmount);
        EXPECT_FLOAT_EQ(group.fillAmount.value, amount[1]) << amount[0];
    }
}

}  // namespace
