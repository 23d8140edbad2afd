// The point-cloud component draws its own (so far empty) geometry in place of the mesh its
// rigid-mesh properties name.
#include <gtest/gtest.h>

#include "Component/Container.h"
#include "Object/ObjectGpuFixture.h"
#include "Geometry/BoundingBox.h"
#include "Sources/PointCloudRenderer.h"
#include "foundation/EngineNames.h"

using namespace Tovra;

namespace {

class PointCloudDrawTest : public ObjectTest::ObjectGpuTest {};

}  // namespace

TEST_F(PointCloudDrawTest, NewCloudDrawsNothingAndGivesTheMeshGeometryBack) {
    Component::Container holder;
    holder.SetRootContainer(&holder);
    holder.CreateComponent(EngineNames::TransformGroup);
    auto* cloud = new Gui::EPointCloudRenderer;
    ASSERT_TRUE(holder.AddComponent(cloud));
    // Geometry of its own, as a loaded rigid mesh holds it.
    cloud->meshProperty.mesh.value.SetAliased(BasicType::InternString("project"), "<cube>1x2x3");
    cloud->OnLoaded();
    ASSERT_NE(cloud->meshProperty.drawer.vertices.GetVertices(), nullptr);
    Geometry::BoundingBox box;
    EXPECT_FALSE(cloud->GetLocalBox(box).IsValid()) << "its own bounds, not the mesh's box";
    EXPECT_FALSE(cloud->Draw(nullptr, nullptr));
    EXPECT_EQ(cloud->meshProperty.drawer.vertices.GetVertices(), nullptr);
    EXPECT_FALSE(cloud->Draw(nullptr, nullptr));
}
