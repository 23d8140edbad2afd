// The fog factor, the enumerated scene values and the snapping of the camera and shadow settings.
#include <gtest/gtest.h>

#include <memory>

#include "Component/TypeBase.h"
#include "Component/TypeEnumerator.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/SceneValueTypes.h"
#include "foundation/String.h"
#include "foundation/Vector4.h"

using namespace Tovra;
using namespace Tovra::Scene;

namespace {

// One row of the fog table: the mode and planes written into a fresh PropertyFog, and the four
// numbers GetFogFactor must give back.
struct FogCase {
    int mode;
    float nearPlane;
    float farPlane;
    Math3D::Vector4 expected;
};

TEST(FogSettingsTest, FogFactorFollowsModeAndPlanes) {
    // With fog on, the factor is the mode, the near plane, the far plane and 10: Exp2 (3) over
    // 10..200 gives 3, 10, 200, 10. Planes with no distance between them, whether equal (50..50)
    // or reversed (60..50), give 0, 0, 100, 0 instead, so the mode reads as off.
    const FogCase cases[] = {
        {TypeFogType::None, 0.0f, 1000.0f, Math3D::Vector4(0, 0, 1000, 10)},
        {TypeFogType::Exp2, 50.0f, 50.0f, Math3D::Vector4(0, 0, 100, 0)},
        {TypeFogType::Linear, 60.0f, 50.0f, Math3D::Vector4(0, 0, 100, 0)},
        {TypeFogType::Exp2, 10.0f, 200.0f, Math3D::Vector4(3, 10, 200, 10)},
    };
    for (const FogCase& c : cases) {
        PropertyFog fog;
        fog.fogMode.value = c.mode;
        fog.fogNearPlane.value = c.nearPlane;
        fog.fogFarPlane.value = c.farPlane;
        const Math3D::Vector4 f = fog.GetFogFactor();
        EXPECT_EQ(c.expected.x, f.x) << c.mode << " " << c.nearPlane << ".." << c.farPlane;
        EXPECT_EQ(c.expected.y, f.y);
        EXPECT_EQ(c.expected.z, f.z);
        EXPECT_EQ(c.expected.w, f.w);
    }
}

TEST(FogSettingsTest, DensityIsNotAProperty) {
    PropertyFog fog;
    EXPECT_EQ(4, fog.GetPropertyCount());
    // An unknown name gives null, so a caller has to test the result of FindProperty before using
    // it.
    EXPECT_EQ(nullptr, fog.FindProperty("FogDensity"));
    EXPECT_NE(nullptr, fog.FindProperty("FogColor"));
    EXPECT_EQ(-1, fog.key);
}

// One row pairs a type id with a value's name and the int that name must stand for.
struct EnumCase {
    int typeId;
    const char* name;
    int value;
};

TEST(SceneValueTypesTest, TypesRegisterTheirIdsAndNameTheirValues) {
    // Constructing one of each registers its factory.
    TypeFogType fog;
    TypeLightType lightType;
    TypeLightRange range;
    TypeLightFallOff fallOff;
    TypeBackgroundType background;
    const EnumCase cases[] = {
        {1001, "Exp2", 3},      {1002, "Spot", 3}, {1013, "Global", 2},    {1025, "Linear", 2},
        {1014, "BackColor", 4}, {1014, "Sky", 2},  {1025, "Quatratic", 0}, {1002, "Directional", 1},
    };
    for (const EnumCase& c : cases) {
        // The unique_ptr takes over the object made for the id, so a failed ASSERT further down
        // leaks nothing.
        std::unique_ptr<Component::TypeBase> value(Component::TypeBase::CreateByTypeId(c.typeId));
        ASSERT_NE(nullptr, value) << c.typeId;
        EXPECT_EQ(c.typeId, value->GetTypeId());
        EXPECT_TRUE(value->IsKindOf(1)) << "an int underneath";
        value->FromString(c.name);
        // Text and number are read from the clone, not from the object that parsed the name, so a
        // Clone that dropped the value would fail here too.
        std::unique_ptr<Component::TypeBase> copy(value->Clone());
        BasicType::String text;
        copy->ToString(text);
        EXPECT_STREQ(c.name, text.GetText()) << c.typeId;
        EXPECT_EQ(c.value, *static_cast<const int*>(copy->GetValuePtr()));
    }
    // No value 3 among the backgrounds.
    BasicType::String text;
    background.value = 3;
    background.ToString(text);
    EXPECT_STRNE("BackColor", text.GetText());
}

TEST(CameraSettingsTest, FocalLengthBelowTenSnapsToOrthographic) {
    PropertyCamera camera;
    EXPECT_EQ(26, camera.GetPropertyCount());
    EXPECT_EQ(1006, camera.backgroundTextureFile.GetTypeId()) << "a texture path";
    EXPECT_EQ(1014, camera.backgroundType.GetTypeId());
    EXPECT_FALSE(camera.IsOrthographic());
    camera.focalLength.value = 9.99f;
    // Writing value alone does not snap anything; the changed event does. Here 9.99 lies below 10
    // and becomes 0, which is what IsOrthographic reports.
    camera.focalLength.changed.Invoke(&camera.focalLength);
    EXPECT_EQ(0.0f, camera.focalLength.value);
    EXPECT_TRUE(camera.IsOrthographic());

    // Exactly 10 is the smallest focal length that stays as written.
    camera.focalLength.value = 10.0f;
    camera.focalLength.changed.Invoke(&camera.focalLength);
    EXPECT_EQ(10.0f, camera.focalLength.value);

    // Any projection property re-snaps a focal length written directly.
    camera.focalLength.value = 5.0f;
    camera.nearViewPlane.value = 0.1f;
    camera.nearViewPlane.changed.Invoke(&camera.nearViewPlane);
    EXPECT_EQ(0.0f, camera.focalLength.value);
}

TEST(CameraSettingsTest, ShadowMapValuesSnap) {
    PropertyShadowMap shadow;
    // Each pair is the value written and the value left after the event: the next lower power of
    // two, held within 512 to 4096. So 3000 drops to 2048, 5000 stops at 4096 and -3 rises to 512.
    const int resolutions[][2] = {{1000, 512},  {1024, 1024}, {2047, 1024},
                                  {3000, 2048}, {5000, 4096}, {-3, 512}};
    for (const auto& r : resolutions) {
        shadow.shadowMapResolution.value = r[0];
        shadow.shadowMapResolution.changed.Invoke(&shadow.shadowMapResolution);
        EXPECT_EQ(r[1], shadow.shadowMapResolution.value) << r[0];
    }
    // Cascade levels settle on 1, 2 or 4 in the same downward way: 3 becomes 2, 0 rises to 1 and 9
    // stops at 4.
    const int levels[][2] = {{0, 1}, {1, 1}, {3, 2}, {4, 4}, {9, 4}};
    for (const auto& l : levels) {
        shadow.shadowMapCascadeLevel.value = l[0];
        shadow.shadowMapCascadeLevel.changed.Invoke(&shadow.shadowMapCascadeLevel);
        EXPECT_EQ(l[1], shadow.shadowMapCascadeLevel.value) << l[0];
    }
}

}  // namespace
