#include <gtest/gtest.h>

#include <memory>

#include "render/Context.h"
#include "render/ContextObject.h"

using LifetimeContext = Tovra::Context::Context;
using Tovra::Context::ContextDeviceObject;
using Tovra::Context::ContextObject;

TEST(ContextLifetimeTest, ObjectsMayOutliveTheirContext) {
    // Class defaults in static storage hold such objects until the process ends.
    std::unique_ptr<LifetimeContext> made(new LifetimeContext());
    EXPECT_TRUE(LifetimeContext::IsLive(made.get()));
    std::unique_ptr<ContextObject> object(new ContextObject());
    EXPECT_EQ(object->GetContext(), made.get());
    const LifetimeContext* gone = made.get();
    made.reset();
    EXPECT_FALSE(LifetimeContext::IsLive(gone));
    EXPECT_FALSE(LifetimeContext::IsLive(nullptr));
    object.reset();  // must not reach the deleted context
}
