// Loads that cannot read everything: they keep what they can prove, log what was lost and never
// answer true.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Component/ComponentGlobals.h"
#include "Component/LinkableManager.h"
#include "Component/TypeComponent.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

namespace {

// An unknown class whose own field after the component record starts with four zero bytes: read as
// a child count, it would end the container there.
class ZeroTailStranger : public ContainerComponent {
public:
    // RegisterTestClasses does not register this name, so a load has no constructor for the record
    // and must skip it or stop.
    InternString GetClassName() const override {
        static const InternString name("ZeroTailStranger");
        return name;
    }
    bool Save(FileIO::Archive& ar) override {
        ContainerComponent::Save(ar);
        // The zero is followed by text, so a reader that took it for a child count of 0 would
        // leave the text unread and take it for the next record.
        ArchiveFields::WriteI32(ar, 0);
        ArchiveFields::WriteText(ar, "tail");
        return true;
    }
};

// Every descendant's name, depth first.
void CollectNames(Container* node, std::vector<std::string>& names) {
    // Each child is pushed before its own descendants, and the starting node is left out. Two
    // trees written and loaded in the same order therefore give equal lists.
    for (int i = 0; i < node->GetChildCount(); ++i) {
        names.push_back(node->GetChild(i)->GetName().GetText());
        CollectNames(node->GetChild(i), names);
    }
}

struct UnknownRecordCase {
    const char* name;
    // Fills an empty root that the loop has made; the loop keeps ownership of that root.
    std::function<void(Container*)> build;
    bool provable;  // whether the skip can be proven (everything else then loads)
    // Start of the expected log line, read only when provable is false; the provable case leaves
    // it empty.
    const char* stoppedIn;
};

}  // namespace

TEST(SceneFilePartialTest, UnknownRecordsLoadWhatCanBeProvenOrStopWithTheLine) {
    const UnknownRecordCase cases[] = {
        {"bare record in the root and in a child",
         [](Container* root) {
             // Written names are child, grandchild, sibling. The load must give back the same
             // three, although two records are dropped on the way.
             root->AddComponent(new BareStranger);
             root->CreateComponent(ValueComponent::ClassName());
             Container* child = AddNamedChild(root, "child");
             child->AddComponent(new BareStranger);
             AddNamedChild(child, "grandchild");
             AddNamedChild(root, "sibling");
         },
         true, ""},
        {"zero-led trailing field as the root's last component",
         [](Container* root) {
             // NewRoot gives the root no name, and the expected line calls it "container" instead.
             root->CreateComponent(ValueComponent::ClassName());
             root->AddComponent(new ZeroTailStranger);
             AddNamedChild(root, "child");
             AddNamedChild(root, "other");
         },
         false, "Loading container stopped"},
        {"zero-led trailing field in a child with a following sibling",
         [](Container* root) {
             Container* child = AddNamedChild(root, "child");
             child->AddComponent(new ZeroTailStranger);
             AddNamedChild(child, "grandchild");
             AddNamedChild(root, "sibling");
         },
         false, "Loading child stopped"},
        {"own fields after the record",
         [](Container* root) {
             // RichStranger also writes a version ahead of the component record, so its record
             // differs from a bare one at both ends.
             Container* child = AddNamedChild(root, "child");
             child->AddComponent(new RichStranger);
             AddNamedChild(child, "grandchild");
             AddNamedChild(root, "sibling");
         },
         false, "Loading child stopped"},
    };
    for (const UnknownRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Container> scene(NewRoot());
        c.build(scene.get());
        std::vector<std::string> written;
        CollectNames(scene.get(), written);
        // The source scene stays alive during the load, so its ids are still taken; this test
        // therefore compares names and not ids.
        const std::vector<uint8_t> bytes = SaveToBytes(*scene);

        // Created after the save, so that the counts below cover the load alone. It ends with each
        // case, and the next one starts from empty lists.
        LogCapture log;
        std::unique_ptr<Container> fresh(NewRoot());
        EXPECT_FALSE(LoadFromBytes(*fresh, bytes)) << "a dropped record is never a whole load";
        std::vector<std::string> loaded;
        CollectNames(fresh.get(), loaded);
        // One summary line per load, however many records were lost: the first case drops two and
        // still expects one.
        EXPECT_EQ(log.CountLines("was partial"), 1);
        if (c.provable) {
            EXPECT_EQ(loaded, written);
            EXPECT_EQ(log.CountLines("stopped"), 0);
        } else {
            EXPECT_EQ(log.CountLines(std::string(c.stoppedIn) + ": the record of the unknown class"), 1);
            EXPECT_EQ(log.CountLines("could not be skipped"), 1);
            EXPECT_LT(loaded.size(), written.size());
        }
    }
}

TEST(SceneFilePartialTest, OverrunningValueFailsItsComponentAndRegistersNoId) {
    // Kept outside the block because the source scene is destroyed at its end. A later lookup of
    // this id can then find only an object that the load made.
    uint64_t storedId = 0;
    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<Container> scene(NewRoot());
        Container* child = AddNamedChild(scene.get(), "child");
        storedId = child->CreateComponent(ValueComponent::ClassName())->GetId();
        AddNamedChild(child, "lost");
        AddNamedChild(scene.get(), "sibling");
        bytes = SaveToBytes(*scene);
    }
    // "Number": its stored size (after the name, key and type id) says 2 bytes for a 4-byte int.
    const std::string text(bytes.begin(), bytes.end());
    // The explicit length 7 takes the closing zero byte into the search, so a longer name that
    // merely begins with "Number" does not match.
    const size_t name = text.find(std::string("Number\0", 7));
    ASSERT_NE(name, std::string::npos);
    // Seven bytes of name with its zero, then four of key and four of type id: the size starts 15
    // bytes after the name.
    const size_t size = name + 7 + 4 + 4;
    // Checks the assumed layout before patching; if the record format changes, the test ends here
    // instead of damaging some other field.
    ASSERT_EQ(bytes[size], 4);
    bytes[size] = 2;

    LogCapture log;
    std::unique_ptr<Container> fresh(NewRoot());
    EXPECT_FALSE(LoadFromBytes(*fresh, bytes));
    // The failure is passed upwards: the property group fails its component, the component stops
    // the child, and the whole load ends as partial.
    EXPECT_EQ(
        log.CountLines("Loading ValueComponent stopped: its property group TestValues could not be read"), 1);
    EXPECT_EQ(log.CountLines("Loading child stopped: the record of ValueComponent could not be read"), 1);
    EXPECT_EQ(log.CountLines("was partial"), 1);
    EXPECT_EQ(FindComponentById(storedId), nullptr) << "no id is read from a record that failed";
    // The child was already attached when its component failed, so it stays, but nothing after the
    // failure is read: neither "lost" nor "sibling" appears.
    ASSERT_EQ(fresh->GetChildCount(), 1);
    EXPECT_EQ(fresh->GetChild(0)->GetChildCount(), 0);
}

TEST(SceneFilePartialTest, TheFirstVersionErrorIsTheOneKept) {
    std::unique_ptr<Container> scene(NewRoot());
    AddNamedChild(scene.get(), "child");
    std::vector<uint8_t> bytes = SaveToBytes(*scene);
    bytes[0] = 9;  // a newer container record
    FileIO::MemFile file;
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Rewind();
    // The archive is built by hand, as LoadFromBytes would destroy it before its error text could
    // be read.
    FileIO::Archive ar(&file);
    std::unique_ptr<Container> fresh(NewRoot());
    LogCapture quiet;
    EXPECT_FALSE(fresh->Load(ar));
    // A second version failure on the same archive; the text must still describe the first one,
    // with version 9.
    EXPECT_FALSE(ar.CheckVersion(5, 1, 1, "Later"));
    const std::string error = ar.GetErrorText().GetText();
    EXPECT_NE(error.find("Version 9(current 1)"), std::string::npos) << error;
    EXPECT_EQ(error.find("Later"), std::string::npos) << error;
}

TEST(SceneFilePartialTest, WideFileOfEmptyChildrenLoadsInOrderAndTearsDown) {
    const int count = 20000;
    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<Container> scene(NewRoot());
        for (int i = 0; i < count; ++i) {
            Container* child = new Container;
            // Names count down from "20000" to "1", so a load that sorted children by name would
            // put "1" first and be noticed.
            child->Rename(std::to_string(count - i).c_str());
            scene->AppendChild(child);
        }
        bytes = SaveToBytes(*scene);
    }
    // Taken after the source scene has gone, so an equal count at the end means that all 20000
    // loaded containers and their root were destroyed.
    const int containers = LiveContainerCount;
    {
        std::unique_ptr<Container> fresh(NewRoot());
        ASSERT_TRUE(LoadFromBytes(*fresh, bytes));
        ASSERT_EQ(fresh->GetChildCount(), count);
        EXPECT_STREQ(fresh->GetChild(0)->GetName().GetText(), std::to_string(count).c_str());
        EXPECT_STREQ(fresh->GetChild(count - 1)->GetName().GetText(), "1");
        EXPECT_NE(fresh->HasChildNamed(InternString("777")), nullptr);
    }
    EXPECT_EQ(LiveContainerCount, containers);
}

// In a process of its own: nothing has made a link value there before.
TEST(SceneFilePartialTest, LinkTypeIsCreatableByIdInAFreshProcess) {
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The threadsafe style runs the test binary anew for this statement, so statics filled by
    // earlier tests are absent. The exit code carries the result: 0 means that an object with type
    // id 22 was made.
    EXPECT_EXIT(
        {
            std::unique_ptr<TypeBase> created(TypeBase::CreateByTypeId(22));
            std::_Exit(created != nullptr && created->typeId == 22 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
