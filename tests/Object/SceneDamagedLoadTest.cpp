// Damaged scenes that read through without an error of their own but stop before the end of
// the file, or whose cube's embedded material cannot be read: each answers a partial load with
// its line and keeps what came before the damage; the intact scene still loads whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/ObjectGpuFixture.h"
#include "Object/PrimitiveShapes.h"
#include "Resource/Material/MaterialFile.h"
#include "app/GuiHooks.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/Debugger.h"
#include "foundation/InternString.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "support/RecordBytes.h"

namespace SceneDamagedTest {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Scene::Cube;

class Lines : public Tovra::Debugger::LoggerHandler {
public:
    Lines() : mask(Tovra::Debugger::LogMask) {
        Tovra::Debugger::LogMask = 0xFFFFFFFFu;
        Tovra::Debugger::Instance()->AddLoggerHandler(this);
    }
    ~Lines() override {
        Tovra::Debugger::Instance()->RemoveLoggerHandler(this);
        Tovra::Debugger::LogMask = mask;
    }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

private:
    uint32_t mask;
};

bool LoadBytes(Container& root, const std::vector<uint8_t>& bytes) {
    Tovra::FileIO::MemFile memory(static_cast<int32_t>(bytes.size() + 1));
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    Tovra::FileIO::Archive ar(&memory);
    return root.Load(ar);
}

std::vector<std::string> ChildNames(Container& root) {
    std::vector<std::string> names;
    for (int i = 0; i < root.GetChildCount(); ++i)
        names.push_back(root.GetChild(i)->GetName().GetText());
    return names;
}

// Where text (with its terminating zero) last occurs in bytes.
size_t LastOf(const std::vector<uint8_t>& bytes, const std::string& text) {
    const std::string all(bytes.begin(), bytes.end());
    return all.rfind(std::string(text.c_str(), text.size() + 1));
}

// "first", "second" and "Bare"; with cube, "second" holds a transform group and a cube of its
// own red material. order is the children's order in the file.
std::vector<uint8_t> SceneBytes(bool cube, std::vector<std::string>& order) {
    Container root;
    root.SetRootContainer(&root);
    for (const char* name : {"first", "second", "Bare"}) {
        Container* child = root.CreateChild(InternString("Container"));
        child->Rename(name);
        if (cube && std::string(name) == "second") {
            child->CreateComponent(InternString("TransformGroup"));
            auto* made = static_cast<Cube*>(child->CreateComponent(InternString("Cube")));
            made->meshProperty.drawer.GetDefaultMaterial().material.diffuseColor.value =
                Tovra::Math3D::Color(1.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    order = ChildNames(root);
    return FbxTest::Save(root);
}

// The names in order before the first that is named stop (all when none is).
std::vector<std::string> Before(const std::vector<std::string>& order, const std::string& stop) {
    std::vector<std::string> out;
    for (const std::string& name : order) {
        if (name == stop)
            break;
        out.push_back(name);
    }
    return out;
}

class SceneDamagedLoadTest : public ObjectTest::ObjectGpuTest {
protected:
    void SetUp() override {
        ObjectGpuTest::SetUp();
        Tovra::Tool::RegisterEngine();
        // The sample scene holds a GUI root: its classes must be registered even when run alone.
        Tovra::Tool::GuiHooks::ModuleInit();
    }
};

TEST_F(SceneDamagedLoadTest, IntactScenesLoadWhole) {
    for (bool cube : {false, true}) {
        SCOPED_TRACE(cube);
        std::vector<std::string> order;
        const std::vector<uint8_t> bytes = SceneBytes(cube, order);
        Lines log;
        Container root;
        root.SetRootContainer(&root);
        EXPECT_TRUE(LoadBytes(root, bytes));
        EXPECT_EQ(order, ChildNames(root));
        EXPECT_EQ(0, log.Count("was partial"));
    }
}

// A load that answers false logs "was partial" once and keeps the children before kept's end.
void ExpectPartial(const std::vector<uint8_t>& bytes, const std::vector<std::string>& kept, int& recordEnds) {
    Lines log;
    Container root;
    root.SetRootContainer(&root);
    EXPECT_FALSE(LoadBytes(root, bytes));
    EXPECT_EQ(1, log.Count("was partial"));
    std::vector<std::string> names = ChildNames(root);
    ASSERT_GE(names.size(), kept.size()) << "the children before the damage load";
    names.resize(kept.size());
    EXPECT_EQ(kept, names);
    recordEnds += log.Count("its record ends at offset");
}

TEST_F(SceneDamagedLoadTest, CommittedSampleSceneLoadsWhole) {
    Lines log;
    Container root;
    root.SetRootContainer(&root);
    EXPECT_TRUE(root.LoadFromPath(Tovra::FileIO::Path(VL_SOURCE_DIR "/samples/Demo/Scenes/demo.fsf")));
    EXPECT_GT(root.GetChildCount(), 0);
    EXPECT_EQ(0, log.Count("was partial"));
}

TEST_F(SceneDamagedLoadTest, DamageThatEndsReadingEarlyIsAPartialLoadWithItsLine) {
    std::vector<std::string> order;
    const std::vector<uint8_t> intact = SceneBytes(false, order);
    {
        SCOPED_TRACE("a child count that ends the root before its last children");
        std::vector<uint8_t> bytes = intact;
        int recordEnds = 0;
        // The root's child count: the 32-bit 3 right before the first child's class name.
        const std::string all(bytes.begin(), bytes.end());
        const size_t firstChild = all.find(std::string("Container\0", 10));
        ASSERT_NE(firstChild, std::string::npos);
        size_t field = firstChild;
        while (field >= 4 && !(bytes[field - 4] == 3 && bytes[field - 3] == 0 && bytes[field - 2] == 0 &&
                               bytes[field - 1] == 0))
            --field;
        ASSERT_GE(field, 4u);
        bytes[field - 4] = 1;
        ExpectPartial(bytes, {order.front()}, recordEnds);
        EXPECT_EQ(1, recordEnds);
    }
    {
        SCOPED_TRACE("a version-0 Instance group in the last container");
        std::vector<uint8_t> bytes = intact;
        const size_t at = LastOf(bytes, "Instance");
        ASSERT_NE(at, std::string::npos);
        bytes[at + 9] = 0;
        bytes[at + 10] = 0;
        int recordEnds = 0;
        ExpectPartial(bytes, Before(order, order.back()), recordEnds);
    }
    {
        SCOPED_TRACE("a failed material group inside a cube");
        std::vector<std::string> cubeOrder;
        std::vector<uint8_t> bytes = SceneBytes(true, cubeOrder);
        // The material's DiffuseColor says it takes one byte: the value reads more.
        const size_t at = LastOf(bytes, "DiffuseColor");
        ASSERT_NE(at, std::string::npos);
        const size_t size = at + 13 + 4 + 4;
        bytes[size] = 1;
        bytes[size + 1] = bytes[size + 2] = bytes[size + 3] = 0;
        int recordEnds = 0;
        ExpectPartial(bytes, Before(cubeOrder, "second"), recordEnds);
    }
}

// Loads of a stomped scene: one that answers whole kept every child; one that does not logs
// "was partial" once and keeps the children before the damage.
void ExpectWholeOrPartial(const std::vector<uint8_t>& bytes, const std::vector<std::string>& order,
                          const std::vector<std::string>& kept, int& recordEnds) {
    Lines log;
    Container root;
    root.SetRootContainer(&root);
    if (LoadBytes(root, bytes)) {
        EXPECT_EQ(order.size(), size_t(root.GetChildCount()));
        EXPECT_EQ(0, log.Count("was partial"));
        return;
    }
    EXPECT_EQ(1, log.Count("was partial"));
    std::vector<std::string> names = ChildNames(root);
    ASSERT_GE(names.size(), kept.size()) << "the children before the damage load";
    names.resize(kept.size());
    EXPECT_EQ(kept, names);
    recordEnds += log.Count("its record ends at offset");
}

// Zeroing any 16-bit field of the last container, or giving the first container's name a
// stored size that skips into later data: a load that loses children never answers whole,
// and some of them end the root's record before the file's end.
TEST_F(SceneDamagedLoadTest, StompsThatLandInsideLaterDataNeverLoadAsWhole) {
    std::vector<std::string> order;
    const std::vector<uint8_t> intact = SceneBytes(false, order);
    const std::string all(intact.begin(), intact.end());
    const size_t lastChild = all.rfind(std::string("Container\0", 10));
    ASSERT_NE(lastChild, std::string::npos);
    int recordEnds = 0;
    for (size_t at = lastChild + 10; at + 2 <= intact.size(); ++at) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> bytes = intact;
        bytes[at] = bytes[at + 1] = 0;
        ExpectWholeOrPartial(bytes, order, Before(order, order.back()), recordEnds);
    }
    EXPECT_GT(recordEnds, 0);

    const size_t name = all.find(std::string("Name\0", 5));
    ASSERT_NE(name, std::string::npos);
    const size_t sizeField = name + 5 + 4 + 4;
    recordEnds = 0;
    for (int extra = 1; extra <= 200; ++extra) {
        SCOPED_TRACE(extra);
        std::vector<uint8_t> bytes = intact;
        const uint32_t size = bytes[sizeField] + uint32_t(extra);
        bytes[sizeField] = uint8_t(size);
        bytes[sizeField + 1] = uint8_t(size >> 8);
        ExpectWholeOrPartial(bytes, order, {}, recordEnds);
    }
    EXPECT_GT(recordEnds, 0) << "some skip lands where the rest reads through and ends early";
}

}  // namespace SceneDamagedTest
