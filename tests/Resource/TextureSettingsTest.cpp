/*
 * Checks the settings group of a texture without a device or a file: the order, names and defaults
 * of its properties, then the conversion of enumerated values between text and number, and their
 * creation by type id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Component/Property.h"
#include "Resource/Texture/Base/PropertyTexture.h"
#include "Resource/Texture/Base/TextureValueTypes.h"
#include "foundation/String.h"

using namespace Tovra;
using Tovra::Resource::PropertyTexture;

TEST(TextureSettingsTest, GroupDeclaresItsSettingsInOrderWithTheirDefaults) {
    PropertyTexture group(nullptr);
    EXPECT_STREQ(group.name.GetText(), "Texture");
    const char* const names[] = {"MapProjection", "UseMipMap",   "UseAnimation",
                                 "MipMapType",    "ChannelType", "TextureGamma"};
    // Fatal on a mismatch, so that the loop below does not ask for a property that is not there.
    ASSERT_EQ(group.GetPropertyCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(group.GetProperty(i)->name.GetText(), names[i]);
    EXPECT_EQ(group.mapProjection.value, 0);
    EXPECT_FALSE(group.useMipMap.value);
    EXPECT_FALSE(group.useAnimation.value);
    EXPECT_EQ(group.mipMapType.value, 0);
    EXPECT_EQ(group.channelType.value, 0);
    EXPECT_FLOAT_EQ(group.textureGamma.value, 1.0f);
}

TEST(TextureSettingsTest, EnumeratedSettingsReadAndWriteTheirNames) {
    PropertyTexture group(nullptr);
    struct Case {
        Component::TypeInt* value;
        // The two enumerated types have ids of their own, 1021 and 1022; channelType reports 1 and
        // still converts names.
        int typeId;
        const char* text;
        int number;
    } cases[] = {
        {&group.mapProjection, 1021, "ERP", 2}, {&group.mapProjection, 1021, "Cross", 1},
        {&group.mipMapType, 1022, "DX", 1},     {&group.channelType, 1, "YUV", 2},
        {&group.channelType, 1, "RGB", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value->GetTypeId(), c.typeId) << c.text;
        // The number is checked between the two conversions, so two errors that cancel out cannot
        // pass as a round trip.
        c.value->FromString(c.text);
        EXPECT_EQ(c.value->value, c.number) << c.text;
        BasicType::String out;
        c.value->ToString(out);
        EXPECT_STREQ(out.GetText(), c.text);
    }
    // The caller owns what Clone and CreateByTypeId return, hence the unique_ptr. The clone must
    // keep 1021, or it would lose its names.
    std::unique_ptr<Component::TypeBase> clone(group.mapProjection.Clone());
    EXPECT_EQ(clone->GetTypeId(), 1021);
    std::unique_ptr<Component::TypeBase> made(Component::TypeBase::CreateByTypeId(1022));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetEnumerator(), nullptr);
}
