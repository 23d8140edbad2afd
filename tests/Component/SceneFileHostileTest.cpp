// Scene files from outside are untrusted: cut, random, inflated or absurdly nested records must
// load what they can and never crash.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "Component/ComponentGlobals.h"
#include "SceneTestSupport.h"
#include "support/DeepChain.h"
#include "support/LiveHeap.h"

using namespace SceneTest;

namespace {

std::vector<uint8_t> SmallValidScene() {
    std::unique_ptr<Container> root(NewRoot());
    root->CreateComponent(InternString("World"));
    auto* values = static_cast<ValueComponent*>(root->CreateComponent(ValueComponent::ClassName()));
    values->values.label.value.AssignText("text");
    Container* child = AddNamedChild(root.get(), "child");
    child->CreateComponent(ValueComponent::ClassName());
    child->AddComponent(new BareStranger);
    AddNamedChild(child, "leaf");
    return SaveToBytes(*root);
}

// Loads the bytes into a fresh root, then tears the tree down; the counters must come back.
void LoadAndDiscard(const std::vector<uint8_t>& bytes) {
    const int containers = LiveContainerCount;
    const int components = LiveComponentCount;
    {
        std::unique_ptr<Container> root(NewRoot());
        LoadFromBytes(*root, bytes);
        root->OnLoaded();
    }
    Container::FlushDeferredDeletes();
    EXPECT_EQ(LiveContainerCount, containers);
    EXPECT_EQ(LiveComponentCount, components);
    EXPECT_EQ(LoadBatchDepth, 0);
}

void AppendI32(std::vector<uint8_t>& bytes, int32_t v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
}

// Versions, an empty component record and no components.
void AppendHeader(std::vector<uint8_t>& bytes, uint64_t id) {
    const uint8_t head[] = {1, 0, 1, 0, 2, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), head, head + sizeof head);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&id);
    bytes.insert(bytes.end(), p, p + 8);
    AppendI32(bytes, 0);
}

void AppendText(std::vector<uint8_t>& bytes, const char* text) {
    AppendI32(bytes, static_cast<int32_t>(std::strlen(text)));
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

}  // namespace

TEST(SceneFileHostileTest, TruncatedAtEveryOffsetNeverCrashes) {
    RegisterTestClasses();
    LogCapture quiet;
    const std::vector<uint8_t> valid = SmallValidScene();
    ASSERT_GT(valid.size(), 100u);
    for (size_t cut = 0; cut < valid.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::unique_ptr<Container> root(NewRoot());
        const std::vector<uint8_t> part(valid.begin(), valid.begin() + static_cast<long>(cut));
        EXPECT_FALSE(LoadFromBytes(*root, part));
        root.reset();
        LoadAndDiscard(part);
    }
}

TEST(SceneFileHostileTest, EveryByteCorruptedNeverCrashes) {
    RegisterTestClasses();
    LogCapture quiet;
    const std::vector<uint8_t> valid = SmallValidScene();
    for (size_t at = 0; at < valid.size(); ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
            std::vector<uint8_t> bad = valid;
            bad[at] = value;
            LoadAndDiscard(bad);
        }
    }
}

TEST(SceneFileHostileTest, RandomBytesNeverCrash) {
    RegisterTestClasses();
    LogCapture quiet;
    std::mt19937 random(20261214);
    const std::vector<uint8_t> valid = SmallValidScene();
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(static_cast<size_t>(random() % 400));
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
        if (round % 2 == 0 && bytes.size() > 12) {
            // A believable start, so that the random part reaches the deeper readers.
            std::copy(valid.begin(), valid.begin() + 12, bytes.begin());
        }
        LoadAndDiscard(bytes);
    }
}

TEST(SceneFileHostileTest, HugeCountsAndLengthsFailQuickly) {
    RegisterTestClasses();
    LogCapture quiet;
    const int32_t huge[] = {0x7FFFFFFF, 0x7FFFFFFE, 0x40000000, -1, -0x7FFFFFFF};
    for (int32_t count : huge) {
        // A huge component count.
        std::vector<uint8_t> components;
        AppendHeader(components, 1);
        components.resize(components.size() - 4);
        AppendI32(components, count);
        AppendText(components, "ValueComponent");
        LoadAndDiscard(components);
        // A huge child count.
        std::vector<uint8_t> children;
        AppendHeader(children, 2);
        AppendI32(children, count);
        AppendText(children, "Container");
        LoadAndDiscard(children);
        // A huge class-name length.
        std::vector<uint8_t> name;
        AppendHeader(name, 3);
        AppendI32(name, 1);
        AppendI32(name, count);
        name.push_back('A');
        LoadAndDiscard(name);
        // A huge property-group count.
        std::vector<uint8_t> groups = {1, 0, 1, 0, 2, 0};
        AppendI32(groups, count);
        AppendText(groups, "Instance");
        LoadAndDiscard(groups);
    }
}

namespace {

// Counts the lines that say a load was partial while it lives.
class PartialLoadLines : public Debugger::LoggerHandler {
public:
    PartialLoadLines() {
        Debugger::LogMask = 0xFFFFFFFFu;
        Debugger::Debugger::Instance()->AddLoggerHandler(this);
    }
    ~PartialLoadLines() override { Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        partial += std::strstr(line, "was partial") != nullptr ? 1 : 0;
        return true;
    }
    int partial = 0;
};

}  // namespace

// Records nested one in the next, as deep as the file holds them: each is read, whatever the depth,
// and one announcing more children than the file holds costs no more room than an honest one.
TEST(SceneFileHostileTest, DeepNestingIsReadWholeAndAnnouncedChildrenCostOnlyWhatTheFileHolds) {
    RegisterTestClasses();
    const int depth = 3000;
    struct Case {
        const char* name;
        int32_t announced;  // children each nested record claims
        bool whole;
    };
    const Case cases[] = {
        {"honest", 1, true},
        {"each claiming the most children", 0x7FFFFFFF, false},
    };
    size_t honestKept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < depth; ++i) {
            AppendHeader(bytes, static_cast<uint64_t>(i + 1000));
            AppendI32(bytes, c.announced);
            AppendText(bytes, "Container");
        }
        AppendHeader(bytes, 999);
        AppendI32(bytes, 0);
        // Counted, not kept: the lines a stop gives take no room the measure would see.
        PartialLoadLines log;
        std::unique_ptr<Container> root(NewRoot());
        const size_t before = TestSupport::LiveHeapBytes();
        EXPECT_EQ(LoadFromBytes(*root, bytes), c.whole);
        const size_t kept = TestSupport::LiveHeapBytes() - before;
        int levels = 0;
        for (Container* node = root.get(); node->GetChildCount() > 0; node = node->GetChild(0)) {
            ++levels;
        }
        EXPECT_EQ(levels, depth);
        EXPECT_EQ(log.partial, c.whole ? 0 : 1);
        if (c.whole) {
            honestKept = kept;
        } else {
            // Room for the claimed children is bounded by the bytes the file has left, once for
            // all the records open: about a pointer for every 7 bytes of it.
            EXPECT_LT(kept, honestKept + 2 * bytes.size()) << "honest " << honestKept;
        }
        TestSupport::DismantleChain(root.get());
    }
}
