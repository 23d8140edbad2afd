#include <gtest/gtest.h>

#include <memory>

#include "render/Context.h"
#include "render/ContextObject.h"

using Tovra::Context::Context;
using Tovra::Context::ContextDeviceObject;
using Tovra::Context::ContextObject;

TEST(ContextLifetimeTest, ObjectsMayOutliveTheirContext) {
    // Class defaults in static storage hold such objects until the process ends.
    Context::DestroyAll();
    Context::Create();
    Context* made = Context::GetCurrent();
    EXPECT_TRUE(Context::IsLive(made));
    std::unique_ptr<ContextObject> object(new ContextObject());
    std::unique_ptr<ContextDeviceObject> device(new ContextDeviceObject());
    Context::AddUpdateObject(object.get());
    Context::DestroyAll();
    EXPECT_FALSE(Context::IsLive(made));
    EXPECT_FALSE(Context::IsLive(nullptr));
    object.reset();  // must not reach the deleted context
    device.reset();
}
