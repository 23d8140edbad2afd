#pragma once
// An animation file the script tests play: position x from 0 to 10 over `length` seconds,
// played `loops` times (0: endless), saved under the open project as `name`.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "foundation/Path.h"

namespace ScriptTest {

// The file's "$project/..." text.
inline std::string WriteRampAnimation(const char* name, int32_t loops, float length) {
    Tovra::Animation::AnimationRoot ramp;
    ramp.loopCount = loops;
    auto* layer = new Tovra::Animation::AnimationLayer<Tovra::Math3D::Vector3>(
        Tovra::Animation::AnimationLayerKind::Position);
    Tovra::Animation::CurveKey<Tovra::Math3D::Vector3> key;
    layer->curve.keys.Add(key);
    key.time = length;
    key.value = Tovra::Math3D::Vector3(10, 0, 0);
    layer->curve.keys.Add(key);
    ramp.layers.Add(layer);
    const std::string text = std::string("$project/") + name;
    Tovra::FileIO::Path path;
    path.SetText(text.c_str());
    EXPECT_TRUE(ramp.SaveToPath(path)) << name;
    return text;
}

}  // namespace ScriptTest
