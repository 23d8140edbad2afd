// A label's text, colour, size and font changed from frame to frame: after each frame the vertex
// buffer its draw sends holds exactly the quads of the new text, read back from the buffer and
// compared with the fixture font's own glyph numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Object/ObjectGpuFixture.h"
#include "Resource/VerticesFormatted.h"
#include "Sources/GuiDrawCall.h"
#include "Sources/GuiLabelTestSupport.h"
#include "Sources/GuiPanel.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using BasicType::InternString;
using Gui::EGuiLabel;
using Math3D::Color;

namespace {

// The fixture font's glyphs by character (GuiLabelTestSupport: a 256 x 128 page, line height 32).
struct GlyphBox {
    char16_t ch;
    int x, y, width, height;
    int channel;
};
const GlyphBox kGlyphs[] = {{u'A', 0, 0, 20, 24, 15}, {u'B', 32, 0, 18, 24, 4}, {u'V', 64, 0, 20, 24, 15}};
// The second font moves A on its page.
const GlyphBox kMovedA = {u'A', 128, 64, 20, 24, 15};

// One quad as the vertex buffer holds it.
struct SentQuad {
    float width, height;
    float u0, v0, u1, v1;
    Color color;
};

class GuiLabelVerticesTest : public ObjectTest::ObjectGpuTest {
protected:
    void SetUp() override {
        ObjectGpuTest::SetUp();
        gui = std::make_unique<GuiLabelTest::LabelScene>();
    }
    void TearDown() override {
        gui.reset();
        ObjectGpuTest::TearDown();
    }

    // The quads the label's next draw sends: as many as its index list names.
    static std::vector<SentQuad> SentQuads(EGuiLabel* label) {
        std::vector<SentQuad> quads;
        Gui::EGuiDrawCall* call = label->GetDrawCall();
        // A draw call without triangles is not drawn (EGuiWidget::Draw), whatever its buffer holds.
        if (call == nullptr || call->GetFormatted() == nullptr || call->triangleCount == 0) {
            return quads;
        }
        const Renderer::VertexBufferImpl& impl = *call->GetFormatted()->buffer.GetImpl();
        const InternString position("Position"), uv("UV"), diffuse("Diffuse");
        for (int q = 0; q < impl.indexCount / 6; ++q) {
            const float* p0 = impl.AttributeAddress(4 * q, position);      // left, bottom
            const float* p2 = impl.AttributeAddress(4 * q + 2, position);  // right, top
            const float* t0 = impl.AttributeAddress(4 * q, uv);
            const float* t2 = impl.AttributeAddress(4 * q + 2, uv);
            const float* c = impl.AttributeAddress(4 * q, diffuse);
            if (p0 == nullptr || p2 == nullptr || t0 == nullptr || t2 == nullptr || c == nullptr) {
                ADD_FAILURE() << "quad " << q << " past the buffer's " << impl.vertexCount << " vertices";
                break;
            }
            quads.push_back(
                {p2[0] - p0[0], p2[1] - p0[1], t0[0], t2[1], t2[0], t0[1], Color(c[0], c[1], c[2], c[3])});
        }
        return quads;
    }

    std::unique_ptr<GuiLabelTest::LabelScene> gui;
};

TEST_F(GuiLabelVerticesTest, EachFrameSendsTheQuadsOfTheTextAsItIsNow) {
    Gui::EGuiPanel* panel = gui->AddPanel();
    Gui::EGuiFont* font = gui->AddFont();
    Gui::EGuiFont* movedFont = gui->AddFont();
    Gui::EGuiBMGlyph* moved = movedFont->GetGlyphTable()->GetGlyph('A', false);
    moved->x = kMovedA.x;
    moved->y = kMovedA.y;
    EGuiLabel* label = gui->AddWidget<EGuiLabel>(panel->owner, 400, 100);
    label->GetLabelGroup().fontSize.value = 32;
    label->SetFont(font);
    label->SetText(false, u"AB");
    gui->Frame();
    gui->Frame();

    struct Step {
        const char* what;
        std::function<void()> change;
        std::u16string glyphs;  // the quads expected, blanks left out
        Color tint;
        float scale;  // font size over the design size
        bool movedA;
        bool fontChange = false;
    };
    const Color white(1, 1, 1, 1), red(1, 0, 0, 1);
    const Step steps[] = {
        {"first text", [] {}, u"AB", white, 1.0f, false},
        {"grows", [&] { label->SetText(false, u"AB VA"); }, u"ABVA", white, 1.0f, false},
        {"shrinks", [&] { label->SetText(false, u"B"); }, u"B", white, 1.0f, false},
        {"emptied", [&] { label->SetText(false, u""); }, u"", white, 1.0f, false},
        {"grows again", [&] { label->SetText(false, u"BAAV"); }, u"BAAV", white, 1.0f, false},
        {"another of the same length", [&] { label->SetText(false, u"VBAA"); }, u"VBAA", white, 1.0f, false},
        {"red", [&] { label->SetColor(red, false); }, u"VBAA", red, 1.0f, false},
        {"half the size", [&] { label->SetFontSize(16); }, u"VBAA", red, 0.5f, false},
        {"another font", [&] { label->SetFont(movedFont); }, u"VBAA", red, 0.5f, true, true},
        {"the first font, longer text",
         [&] {
             label->SetFont(font);
             label->SetText(false, u"AVBAB");
         },
         u"AVBAB", red, 0.5f, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        gui->Frame();
        // A new font takes the label out of its panel; it joins again in the next frame.
        if (step.fontChange) {
            gui->Frame();
        }
        const std::vector<SentQuad> quads = SentQuads(label);
        ASSERT_EQ(quads.size(), step.glyphs.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            SCOPED_TRACE(i);
            GlyphBox g{};
            for (const GlyphBox& known : kGlyphs) {
                if (known.ch == step.glyphs[i]) {
                    g = known;
                }
            }
            if (step.movedA && g.ch == u'A') {
                g = kMovedA;
            }
            const SentQuad& q = quads[i];
            EXPECT_FLOAT_EQ(q.width, g.width * step.scale);
            EXPECT_FLOAT_EQ(q.height, g.height * step.scale);
            EXPECT_FLOAT_EQ(q.u0, g.x / 256.0f);
            EXPECT_FLOAT_EQ(q.u1, (g.x + g.width) / 256.0f);
            EXPECT_FLOAT_EQ(q.v0, g.y / 128.0f);
            EXPECT_FLOAT_EQ(q.v1, (g.y + g.height) / 128.0f);
            // A glyph on the red channel alone (4) shows the tint at 0.49 with red raised by 0.51.
            const Color expected = g.channel == 4 ? Color(step.tint.r * 0.49f + 0.51f, step.tint.g * 0.49f,
                                                          step.tint.b * 0.49f, step.tint.a * 0.49f)
                                                  : step.tint;
            EXPECT_NEAR(q.color.r, expected.r, 1e-5f);
            EXPECT_NEAR(q.color.g, expected.g, 1e-5f);
            EXPECT_NEAR(q.color.b, expected.b, 1e-5f);
            EXPECT_NEAR(q.color.a, expected.a, 1e-5f);
        }
    }
}

}  // namespace
