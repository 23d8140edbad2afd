// The cached cast answers as dynamic_cast does, the first time and from its table, also across to
// a base that lies elsewhere in the object than the component (the cast then moves the pointer).
#include <gtest/gtest.h>

#include "Sources/GuiCollider.h"
#include "Sources/GuiKindCast.h"
#include "Sources/GuiWidgetTestSupport.h"

using namespace Tovra;
using Gui::EGuiCollider;
using Gui::EGuiRect;
using Gui::KindCast;

namespace {

struct LeadingBase {
    virtual ~LeadingBase() = default;
    double padding[3] = {};
};

class ColliderAfterAnotherBase : public LeadingBase, public EGuiCollider {};

}  // namespace

TEST(GuiKindCastTest, AnswersAsDynamicCastTwice) {
    GuiWidgetTest::GuiWidgetScene gui;
    GuiWidgetTest::QuadWidget widget;
    Gui::EGuiPanel panel;
    EGuiCollider collider;
    ColliderAfterAnotherBase shifted;
    Component::ComponentBase* shiftedBase = static_cast<EGuiCollider*>(&shifted);
    struct Case {
        const char* name;
        Component::ComponentBase* component;
        EGuiRect* rect;
        EGuiCollider* collider;
        LeadingBase* leading;
    } cases[] = {
        {"widget", &widget, &widget, nullptr, nullptr},
        {"panel", &panel, &panel, nullptr, nullptr},
        {"collider", &collider, nullptr, &collider, nullptr},
        {"derived collider", shiftedBase, nullptr, &shifted, &shifted},
        {"null", nullptr, nullptr, nullptr, nullptr},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(KindCast<EGuiRect>(c.component), c.rect) << c.name << " pass " << pass;
            EXPECT_EQ(KindCast<EGuiCollider>(c.component), c.collider) << c.name << " pass " << pass;
            EXPECT_EQ(KindCast<LeadingBase>(c.component), c.leading) << c.name << " pass " << pass;
        }
    }
    // The case above is one where the pointer moves.
    EXPECT_NE(static_cast<void*>(shiftedBase), static_cast<void*>(static_cast<LeadingBase*>(&shifted)));
}
