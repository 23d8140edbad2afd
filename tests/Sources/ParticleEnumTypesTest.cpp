// The particle system's enumerated value types: their names, ids, registry entries and clones.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/TypeConstructorArray.h"
#include "Component/TypeEnumerator.h"
#include "Sources/GuiEnumTypes.h"
#include "foundation/String.h"

using namespace Tovra;
using Component::TypeBase;

namespace {

// ToString fills a String passed by reference; its characters are copied into the returned
// std::string because text is destroyed on return.
std::string ParticleEnumText(TypeBase& value) {
    BasicType::String text;
    value.ToString(text);
    return text.GetText();
}

}  // namespace

TEST(ParticleEnumTypesTest, IdsParentsAndNamesOfTheFourTypes) {
    struct EnumCase {
        std::unique_ptr<Component::TypeInt> value;
        int typeId;
        std::vector<std::string> names;
    };
    // The order of the names is itself checked: a name's position in its list is the number it
    // must stand for, so "Box" is 1 and "Ellipsoid" is 3 for id 0x409.
    EnumCase cases[] = {
        {std::make_unique<Gui::TypeEmitter>(), 0x409, {"Point", "Box", "Cylinder", "Ellipsoid"}},
        {std::make_unique<Gui::TypeBillboard>(),
         0x40A,
         {"POINT", "ORIENTED_COMMON", "ORIENTED_SELF", "PERPENDICULAR_COMMON", "PERPENDICULAR_SELF"}},
        {std::make_unique<Gui::TypeBillboardOrigin>(),
         0x40B,
         {"TOP_LEFT", "TOP_CENTER", "TOP_RIGHT", "CENTER_LEFT", "CENTER", "CENTER_RIGHT", "BOTTOM_LEFT",
          "BOTTOM_CENTER", "BOTTOM_RIGHT"}},
        {std::make_unique<Gui::TypeBillboardRotation>(), 0x40C, {"VERTEX", "TEXCOORD"}},
    };
    for (EnumCase& c : cases) {
        // A failure message shows the id in decimal, so 0x409 appears as 1033.
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(c.value->GetTypeId(), c.typeId);
        EXPECT_TRUE(c.value->IsKindOf(1));
        const Component::TypeConstructorArray& registry = Component::TypeConstructorArray::Instance();
        // The scan counts matches instead of stopping at the first, so a type registered twice
        // fails just as a missing one does.
        int records = 0;
        for (int i = 0; i < registry.GetCount(); ++i) {
            if (registry.GetAt(i).typeId == c.typeId) {
                EXPECT_EQ(registry.GetAt(i).parentTypeId, 1);
                ++records;
            }
        }
        EXPECT_EQ(records, 1);
        Component::TypeEnumerator* items = c.value->GetEnumerator();
        // A wrong count ends the whole test here, before names are compared and before the later
        // types are looked at.
        ASSERT_EQ(items->GetCount(), static_cast<int>(c.names.size()));
        for (size_t n = 0; n < c.names.size(); ++n) {
            c.value->value = static_cast<int>(n);
            EXPECT_EQ(ParticleEnumText(*c.value), c.names[n]);
        }
    }
}

TEST(ParticleEnumTypesTest, NamesReadAndWrittenAndUnnamedNumbersKept) {
    Gui::TypeBillboardOrigin origin;
    origin.value = 4;
    EXPECT_EQ(ParticleEnumText(origin), "CENTER");
    Gui::TypeBillboardRotation rotation;
    rotation.FromString("TEXCOORD");
    EXPECT_EQ(rotation.value, 1);
    Gui::TypeEmitter emitter;
    // The emitter's names cover 0 to 3, so 7 has none: the number must be kept as it is while its
    // text is empty.
    emitter.value = 7;
    EXPECT_EQ(emitter.value, 7);
    EXPECT_EQ(ParticleEnumText(emitter), "");
}

// An origin is constructed and dropped before the creation by id, so the test says nothing about a
// lookup with no earlier instance.
TEST(ParticleEnumTypesTest, RegistryMakesTheTypeAndAClonePlainInt) {
    { Gui::TypeBillboardOrigin first; }
    std::unique_ptr<TypeBase> made(TypeBase::CreateByTypeId(0x40B));
    ASSERT_NE(made, nullptr);
    // The cast checks the object's real class as well as its id; made keeps ownership.
    auto* origin = dynamic_cast<Gui::TypeBillboardOrigin*>(made.get());
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->value, 0);
    EXPECT_EQ(ParticleEnumText(*origin), "TOP_LEFT");

    Gui::TypeBillboard billboard;
    billboard.value = 3;
    std::unique_ptr<TypeBase> clone(billboard.Clone());
    ASSERT_NE(clone, nullptr);
    // The clone keeps the number but not the names: 3 reads "PERPENDICULAR_COMMON" on the
    // billboard and "3" on its copy.
    EXPECT_EQ(clone->GetTypeId(), 1);
    EXPECT_EQ(dynamic_cast<Gui::TypeBillboard*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<Component::TypeInt&>(*clone).value, 3);
    EXPECT_EQ(ParticleEnumText(*clone), "3");
}
