// The keys of the particle system's three groups: names in declaration order, value types and class
// defaults as text, the forms that files and scripts rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Property.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/String.h"

using namespace Tovra;

namespace {

// Pins the keys that the particle system's property groups offer: their names, their order, their
// types and their default values. For the default group each KeyRow is compared with the property
// at the same index by ExpectGroupKeys. For the affector and emitter groups the names are compared
// in order and a selection of defaults is read straight from the fields. Each test builds its own
// system and reads it untouched, so what it sees is what the constructor left.
struct KeyRow {
    const char* name;
    int typeId;
    const char* defaultText;
};

// Rows and properties are matched by index, so a key that is inserted or moved fails at its own
// row and at those after it. An ASSERT here ends only this helper; the calling test goes on.
void ExpectGroupKeys(Component::PropertyGroup& group, const std::vector<KeyRow>& rows) {
    // Checked first, because the loop indexes the group by row and would otherwise run past its
    // end when the group is shorter.
    ASSERT_EQ(group.GetPropertyCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        Component::Property* property = group.GetProperty(static_cast<int>(i));
        // Adds the expected name to each failure in this round, since the same checks serve all
        // rows.
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(property->name.GetText(), rows[i].name);
        // The numeric key is 0 for each property in the group, so the name is what tells them
        // apart.
        EXPECT_EQ(property->key, 0);
        // Fatal, because the next lines call through this pointer.
        ASSERT_NE(property->value, nullptr);
        EXPECT_EQ(property->value->GetTypeId(), rows[i].typeId);
        BasicType::String text;
        property->value->ToString(text);
        EXPECT_STREQ(text.GetText(), rows[i].defaultText);
    }
}

}  // namespace

// Expected texts and type ids of the plain types come from sample values run through the same
// ToString and GetTypeId. The test thus fixes which value is the default without fixing how a
// number is printed. The count and the enumerations are written out literally.
TEST(ParticleSystemKeysTest, DefaultGroupKeys) {
    Particle::EFxParticleSystem system;
    BasicType::String sample;
    Component::TypeVector3 up;
    up.value = Math3D::Vector3(0.0f, 1.0f, 0.0f);
    up.ToString(sample);
    // Copied out at once, because the same sample string is used again for the next value.
    const std::string upText = sample.GetText();
    Component::TypeVector3 forward;
    forward.value = Math3D::Vector3(0.0f, 0.0f, 1.0f);
    forward.ToString(sample);
    const std::string forwardText = sample.GetText();
    Component::TypeFloat zero;
    zero.value = 0.0f;
    zero.ToString(sample);
    const std::string zeroText = sample.GetText();
    const int vector3 = up.GetTypeId();
    const int floatId = zero.GetTypeId();
    Component::TypeBool flag;
    flag.value = false;
    flag.ToString(sample);
    const std::string falseText = sample.GetText();
    flag.value = true;
    flag.ToString(sample);
    const std::string trueText = sample.GetText();
    const int boolId = flag.GetTypeId();
    // The rows only borrow their text from the local strings above, which must live until the call
    // returns.
    ExpectGroupKeys(system.defaultGroup, {
                                             {"ParticleCount", 1, "0"},
                                             {"DefaultWidth", floatId, zeroText.c_str()},
                                             {"DefaultHeight", floatId, zeroText.c_str()},
                                             {"CullEach", boolId, falseText.c_str()},
                                             {"Sorted", boolId, falseText.c_str()},
                                             {"LocalSpace", boolId, trueText.c_str()},
                                             {"BillboardType", 0x40A, "POINT"},
                                             {"BillboardOrigin", 0x40B, "CENTER"},
                                             {"BillboardRotationType", 0x40C, "VERTEX"},
                                             {"BillboardCommonDirection", vector3, forwardText.c_str()},
                                             {"BillboardCommonUpVector", vector3, upText.c_str()},
                                             {"BillboardAccurateFacing", boolId, falseText.c_str()},
                                         });
}

// The order of the names is part of the check, not just their presence. A new key therefore needs
// its name at the same place in the list here and a higher count below.
TEST(ParticleSystemKeysTest, AffectorAndEmitterKeyNamesInOrder) {
    Particle::EFxParticleSystem system;
    const char* const affectorKeys[] = {
        "ColorFaderEnabled",
        "ColorFaderAdjust",
        "ColorFader2Enabled",
        "ColorFader2Adjust",
        "ColorFader2StateChange",
        "ColorInterpolatorEnabled",
        "ColorInterpolatorColor1",
        "ColorInterpolatorColor2",
        "ColorInterpolatorColor3",
        "ColorInterpolatorColor4",
        "ColorInterpolatorColor5",
        "ColorInterpolatorColor6",
        "ColorInterpolatorTime1",
        "ColorInterpolatorTime2",
        "ColorInterpolatorTime3",
        "ColorInterpolatorTime4",
        "ColorInterpolatorTime5",
        "ColorInterpolatorTime6",
        "DeflectorPlaneEnabled",
        "DeflectorPlanePoint",
        "DeflectorPlaneNormal",
        "DeflectorPlaneBounce",
        "DirectionRandomiserEnabled",
        "DirectionRandomiserRandomness",
        "DirectionRandomiserScope",
        "DirectionRandomiserKeepVelocity",
        "LinearForceEnabled",
        "LinearForceVector",
        "RotationEnabled",
        "RotationSpeedRangeStart",
        "RotationSpeedRangeEnd",
        "RotationRangeStart",
        "RotationRangeEnd",
        "ScaleEnabled",
        "ScaleAdjust",
    };
    const char* const emitterKeys[] = {
        "Type",      "Enabled",     "Direction",   "VectorUp",       "Angle",           "Rate",
        "MinSpeed",  "MaxSpeed",    "MinTTL",      "MaxTTL",         "ColorRangeStart", "ColorRangeEnd",
        "StartTime", "DurationMin", "DurationMax", "RepeatDelayMin", "RepeatDelayMax",  "AreaSize",
    };
    // The count equals the length of the name list, so the loop stays inside both the list and the
    // group.
    ASSERT_EQ(system.affectorGroup.GetPropertyCount(), 35);
    for (int i = 0; i < 35; ++i) {
        EXPECT_STREQ(system.affectorGroup.GetProperty(i)->name.GetText(), affectorKeys[i]);
    }
    ASSERT_EQ(system.emitterGroup.GetPropertyCount(), 18);
    for (int i = 0; i < 18; ++i) {
        EXPECT_STREQ(system.emitterGroup.GetProperty(i)->name.GetText(), emitterKeys[i]);
    }
    EXPECT_EQ(system.emitterGroup.type.GetTypeId(), 0x409);
    // Values equal to their default are left out of a saved group, so a loaded record takes them
    // from the class. Changing a default such as this rate of 10 would also change what records
    // saved earlier load as.
    EXPECT_EQ(system.emitterGroup.rate.value, 10.0f);
    EXPECT_EQ(system.emitterGroup.minTTL.value, 5.0f);
    EXPECT_EQ(system.emitterGroup.areaSize.value, Math3D::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(system.emitterGroup.direction.value, Math3D::Vector3(1.0f, 0.0f, 0.0f));
    // Exact comparison works for the floats here because each default is the nearest float to the
    // literal it is compared with.
    EXPECT_EQ(system.affectorGroup.colorFaderAdjust.value.w, -0.3f);
    EXPECT_EQ(system.affectorGroup.rotationSpeedRangeEnd.value, 5.0f);
    EXPECT_EQ(system.affectorGroup.rotationRangeEnd.value, 0.0f);
    EXPECT_EQ(system.affectorGroup.colorInterpolatorColor6.value.r, 0.5f);
    // The last colour of the interpolator is transparent by default although its red is 0.5.
    EXPECT_EQ(system.affectorGroup.colorInterpolatorColor6.value.a, 0.0f);
    EXPECT_EQ(system.affectorGroup.deflectorPlaneNormal.value, Math3D::Vector3(0.0f, 1.0f, 0.0f));
}
