// The panorama XML reader on its own: what it takes from a text, and hostile texts refused
// whole before anything is applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Object/Hotspot/PanoramaObjectKeyframe.h"
#include "Object/Panorama/PanoramaXml.h"

using namespace Tovra::Scene;

namespace {

// Opens depth elements one inside another, then closes them all, so depth 2 gives two opening tags
// followed by two closing tags. One name serves all levels, which keeps the pairs matched.
std::string Nested(int depth, const char* name) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += std::string("<") + name + ">";
    for (int i = 0; i < depth; ++i)
        text += std::string("</") + name + ">";
    return text;
}

TEST(PanoramaXmlTest, ResultsOfHostileAndOrdinaryTexts) {
    // The enclosing PanoramaObjects is a level too: 254 nested elements make 255 levels and are
    // read, 300 make 301 and are refused.
    const struct {
        // Held as a std::string because one case carries a zero byte, where a C string would end.
        // Its length of 46 is 17 for the opening tag, 1 for the zero, 10 for the Hotspot and 18
        // for the closing tag.
        std::string text;
        PanoramaXmlResult result;
        size_t hotspots;
    } cases[] = {
        {"<PanoramaObjects><Hotspot Name=\"a\"/></PanoramaObjects>", PanoramaXmlResult::Read, 1},
        {"<PanoramaObjects>" + Nested(254, "x") + "</PanoramaObjects>", PanoramaXmlResult::Read, 0},
        {"<PanoramaObjects>" + Nested(300, "x") + "</PanoramaObjects>", PanoramaXmlResult::Rejected, 0},
        {"<PanoramaObjects><Hotspot Name=\"a></PanoramaObjects>", PanoramaXmlResult::Rejected, 0},
        {"<PanoramaObjects", PanoramaXmlResult::Rejected, 0},
        {"", PanoramaXmlResult::NoPanoramaObjects, 0},
        {"<Other><PanoramaObjects/></Other>", PanoramaXmlResult::NoPanoramaObjects, 0},
        {"<!DOCTYPE x [<!ENTITY a \"b\">]><PanoramaObjects/>", PanoramaXmlResult::Read, 0},
        {std::string("<PanoramaObjects>\0<Hotspot/></PanoramaObjects>", 46), PanoramaXmlResult::Rejected, 0},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so hotspots left behind by a refused text would show as a count
        // above zero.
        PanoramaXmlContent content;
        EXPECT_EQ(ReadPanoramaXml(c.text.data(), c.text.size(), content), c.result) << c.text.substr(0, 60);
        EXPECT_EQ(content.hotspots.size(), c.hotspots) << c.text.substr(0, 60);
    }
}

TEST(PanoramaXmlTest, PrintedElementsReadBackAsTheSameKeyframes) {
    const std::string text =
        "<PanoramaObjects><Object3D UID=\"-7\" UID=\"3\"><PanoramaObjectKeyframe time=\"1\" X=\"&lt;2\"/>"
        "<PanoramaObjectKeyframe time=\"2\" X=\"4\"/></Object3D><Object3D/></PanoramaObjects>";
    PanoramaXmlContent content;
    ASSERT_EQ(ReadPanoramaXml(text.data(), text.size(), content), PanoramaXmlResult::Read);
    ASSERT_EQ(content.objects.size(), 2u);
    EXPECT_EQ(content.objects[0].uid, -7) << "the first UID counts";
    EXPECT_EQ(content.objects[1].uid, -1) << "no UID";
    std::vector<PanoramaObjectKeyframe> keyframes;
    // The object comes out as printed XML that a second reader parses, so the less-than sign in X
    // must be escaped again in the print.
    const std::string& printed = content.objects[0].xml;
    EXPECT_EQ(ReadPanoramaKeyframes(printed.data(), printed.size(), keyframes), KeyframeOwner::Object3D);
    ASSERT_EQ(keyframes.size(), 2u);
    EXPECT_EQ(keyframes[0].X, 0.0f) << "\"<2\" is no number";
    EXPECT_EQ(keyframes[1].X, 4.0f);
}

}  // namespace
