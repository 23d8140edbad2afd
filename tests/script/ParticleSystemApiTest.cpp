// The engine functions of the particle system: each set reaches the system's own change handlers
// (the pool cap, the emitter's shape, the affectors made on first enabling), the class test, and the
// failure values of the Vector4 and Color kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "SceneApiTestSupport.h"
#include "Sources/GuiLabel.h"
#include "Sources/ParticleTestSupport.h"
#include "foundation/EngineNames.h"
#include "script/QXInterfaceApi.h"

namespace {

using SceneApiTest::Floats;
using SceneApiTest::High;
using SceneApiTest::LookupLine;
using SceneApiTest::Low;
using ScriptLibraryTest::LibraryLog;

// Change handler for the tests below. The first argument is the pointer given to changed.Add, here
// an int on the test's stack, so the handler has to be removed before that int goes out of scope.
bool CountParticleChange(void* counter, Tovra::Component::TypeBase*) {
    ++*static_cast<int*>(counter);
    return true;
}

// Gives each test a particle scene of its own, since GoogleTest builds a new fixture object per
// test. Values and emitters changed in one test do not reach the next.
class ParticleSystemApiTest : public ::testing::Test {
protected:
    Tovra::Particle::EFxParticleSystem* System() { return particles.system; }
    // The exported functions take a 64-bit component id as two 32-bit halves, the low one first.
    uint32_t IdLow() { return Low(particles.system); }
    uint32_t IdHigh() { return High(particles.system); }

    ParticleTest::ParticleScene particles;
};

}  // namespace

TEST_F(ParticleSystemApiTest, TheParticleCountSetterIsCappedByTheSystemsHandlerAfterOneNotification) {
    // Counts from 0 to 200 are kept as given. Above that the value is cut to 200, and -1 also
    // reads back as 200, not as 0.
    const struct {
        int32_t given;
        int32_t readBack;
    } cases[] = {{201, 200}, {200, 200}, {0, 0}, {-1, 200}, {500, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        int changes = 0;
        // The counter's address is also the key that Remove takes at the end of the iteration. The
        // system outlives the loop body, so a handler left behind would write to a dead variable
        // on the next set.
        System()->defaultGroup.particleCount.changed.Add(&changes, &CountParticleChange);
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetParticleCount(IdLow(), IdHigh(),
                                                                                    c.given);
        // One notification even when the value is corrected: for 201 the handler stores 200
        // without setting off a second round.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(
            ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_GetParticleCount(IdLow(), IdHigh()),
            c.readBack);
        System()->defaultGroup.particleCount.changed.Remove(&changes);
    }
}

TEST_F(ParticleSystemApiTest, EmitterEnabledStoresAnyNonzeroAsOneAndDirectionNotifiesForAnEqualValue) {
    // Switched off first, so that the 2 below is a real change from false to true.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetEnabled(IdLow(), IdHigh(), 0);
    EXPECT_EQ(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_GetEnabled(IdLow(), IdHigh()), 0);
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetEnabled(IdLow(), IdHigh(), 2);
    // The property holds a bool, so the 2 becomes true and the getter answers 1. The original
    // integer cannot be read back.
    EXPECT_TRUE(System()->emitterGroup.enabled.value);
    EXPECT_EQ(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_GetEnabled(IdLow(), IdHigh()), 1);

    // The current value is read and written back unchanged. The count of one shows that the setter
    // notifies without comparing old and new, so handlers must cope with a set that changes
    // nothing.
    const QXVector3 current =
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_GetDirection(IdLow(), IdHigh());
    EXPECT_EQ(Floats(current), (std::vector<float>{1, 0, 0}));
    int changes = 0;
    System()->emitterGroup.direction.changed.Add(&changes, &CountParticleChange);
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetDirection(IdLow(), IdHigh(), current.x,
                                                                            current.y, current.z);
    EXPECT_EQ(changes, 1);
    System()->emitterGroup.direction.changed.Remove(&changes);
}

TEST_F(ParticleSystemApiTest, TheEmitterTypeKeepsOrReplacesTheEmitterAndAnUnknownTypeLeavesNone) {
    Tovra::Particle::EFxParticleEmitter* first = System()->GetEmitter();
    ASSERT_NE(first, nullptr);
    // Type 0 is the one the system already has, so the pointer must stay the same and not merely
    // be non-null.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetType(IdLow(), IdHigh(), 0);
    EXPECT_EQ(System()->GetEmitter(), first) << "the current shape keeps its emitter";
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetType(IdLow(), IdHigh(), 2);
    EXPECT_NE(System()->GetEmitter(), nullptr);
    // The new emitter takes the old one's place in the list; it is not added beside it.
    EXPECT_EQ(System()->emitters.size(), 1u);
    EXPECT_EQ(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_GetType(IdLow(), IdHigh()), 2);
    // The type property stores the number whether or not a shape belongs to it. Reading back 7
    // therefore says nothing about an emitter being there, and callers of GetEmitter must expect
    // null.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetType(IdLow(), IdHigh(), 7);
    EXPECT_EQ(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_GetType(IdLow(), IdHigh()), 7);
    EXPECT_EQ(System()->GetEmitter(), nullptr);
    // The system still steps without an emitter.
    System()->Step(0.1f);
}

TEST_F(ParticleSystemApiTest, AnAffectorSwitchedOnOffOnIsMadeOnce) {
    // Switching off leaves the affector in the list, and switching on again uses it. The sequence
    // 1, 0, 1 therefore adds one entry, not two.
    const size_t before = System()->affectors.size();
    for (int32_t on : {1, 0, 1}) {
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_SetScaleEnabled(IdLow(), IdHigh(), on);
    }
    EXPECT_EQ(System()->affectors.size(), before + 1);
    EXPECT_EQ(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_GetScaleEnabled(IdLow(), IdHigh()),
              1);
}

TEST_F(ParticleSystemApiTest, EachKindReadsAndWritesItsOwnProperty) {
    // Four different numbers show a swapped channel, and the similarly named colorFaderAdjust must
    // still have its default of 0, 0, 0, -0.3, which shows a setter bound to the wrong property.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_SetColorFader2Adjust(IdLow(), IdHigh(), 1, 2,
                                                                                     3, 4);
    EXPECT_EQ(Floats(System()->affectorGroup.colorFader2Adjust.value),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(Floats(System()->affectorGroup.colorFaderAdjust.value),
              (std::vector<float>{0, 0, 0, -0.3f}));
    // This one is a Color where the pair above is a Vector4. The exact float comparison holds
    // because the channels are stored as given.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_SetColorInterpolatorColor6(
        IdLow(), IdHigh(), 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(
        Floats(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_GetColorInterpolatorColor6(
            IdLow(), IdHigh())),
        (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetRate(IdLow(), IdHigh(), 42.5f);
    EXPECT_EQ(System()->emitterGroup.rate.value, 42.5f);
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetBillboardOrigin(IdLow(), IdHigh(), 99);
    EXPECT_EQ(
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_GetBillboardOrigin(IdLow(), IdHigh()), 99)
        << "an enumeration stores any integer";
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetBillboardCommonUpVector(IdLow(), IdHigh(),
                                                                                          0, 0, -1);
    EXPECT_EQ(Floats(System()->defaultGroup.billboardCommonUpVector.value),
              (std::vector<float>{0, 0, -1}));
}

TEST_F(ParticleSystemApiTest, AnUnknownIdGivesTheKindsFailureValuesWithOneLookupLineEach) {
    // Splits into 0xFFF12345 as the low half and 0x7FFFF as the high half, so both halves matter
    // to the lookup.
    const uint64_t unknown = 0x7FFFFFFF12345ULL;
    const uint32_t low = static_cast<uint32_t>(unknown);
    const uint32_t high = static_cast<uint32_t>(unknown >> 32);
    LibraryLog log;
    // The two kinds fail differently: a Color comes back with alpha 1, a Vector4 with four zeros.
    // A caller cannot tell a failed Color read from a stored 0, 0, 0, 1.
    EXPECT_EQ(
        Floats(ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_GetColorInterpolatorColor3(
            low, high)),
        (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(Floats(
                  ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_GetColorFaderAdjust(low, high)),
              (std::vector<float>{0, 0, 0, 0}));
    // A setter has no return value, so the log line is the only sign that it failed.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetRate(low, high, 3.0f);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  LookupLine(unknown, "EFxParticleSystemPropertyAffector", "GetColorInterpolatorColor3"),
                  LookupLine(unknown, "EFxParticleSystemPropertyAffector", "GetColorFaderAdjust"),
                  LookupLine(unknown, "EFxParticleSystemPropertyEmitter", "SetRate"),
              }));
}

TEST_F(ParticleSystemApiTest, ALabelsIdIsRefusedWithTheLookupLineAndTheLabelIsLeftAlone) {
    Tovra::Component::Container* holder = particles.scene.Child();
    auto* label = static_cast<Tovra::Gui::EGuiLabel*>(holder->CreateComponent(Tovra::EngineNames::EGuiLabel));
    ASSERT_NE(label, nullptr);
    // The values are written directly and before the handlers are added, so they do not count as
    // changes.
    label->GetLabelGroup().text.value.AssignText("kept");
    label->GetWidgetGroup().width.value = 37;
    int changes = 0;
    // Both properties report to the same counter, so a single zero below covers the text and the
    // width.
    label->GetLabelGroup().text.changed.Add(&changes, &CountParticleChange);
    label->GetWidgetGroup().width.changed.Add(&changes, &CountParticleChange);
    const bool sortedBefore = System()->defaultGroup.sorted.value;

    LibraryLog log;
    // The id belongs to a live component, but of another class. The log line has the same form as
    // for an id that is not found at all.
    ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetSorted(Low(label), High(label), 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             LookupLine(label->GetId(), "EFxParticleSystemPropertyDefault", "SetSorted")});
    EXPECT_EQ(changes, 0);
    EXPECT_STREQ(label->GetLabelGroup().text.value.GetText(), "kept");
    EXPECT_EQ(label->GetWidgetGroup().width.value, 37);
    EXPECT_EQ(System()->defaultGroup.sorted.value, sortedBefore);
    // The label stays in the scene after this function's variables are gone, so the handlers that
    // point at the counter come off first.
    label->GetLabelGroup().text.changed.Remove(&changes);
    label->GetWidgetGroup().width.changed.Remove(&changes);
}
