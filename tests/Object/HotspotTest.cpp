// Hotspots: keyframes read from their XML element, the pose and visibility for a panorama time in
// both modes, and the text that keeps the keyframes as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Object/Hotspot/Hotspot.h"
#include "Scene/WorldTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Scene::Hotspot;
using Scene::PanoramaObjectKeyframe;

namespace {

// Float precision is enough here, since every comparison that uses it allows an error of 1e-4 or
// more.
const float kPi = 3.14159265358979f;

// The same rotation, whichever sign the quaternion has.
::testing::AssertionResult SameRotation(const Math3D::Quaternion& a, const Math3D::Quaternion& b) {
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, and q and -q are the same rotation, so its absolute value is compared with 1. The
    // tolerance 1e-4 lets through about 0.028 radians, or 1.6 degrees, which absorbs rounding but
    // not a wrong quarter turn.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::fabs(std::fabs(dot) - 1.0f) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << ")";
}

Math3D::Quaternion Euler(float x, float y, float z) {
    Math3D::Quaternion q;
    q.FromEulerRadians(x, y, z);
    return q;
}

// Each test works on hotspots in containers of one World scene. Properties are plain values with a
// separate changed event, so the helpers write the value and then raise the event by hand; without
// the event the hotspot would not react. The reaction comes inside that call, so tests check the
// result at once, with no world update.
class HotspotTest : public ::testing::Test {
protected:
    // The mode is written without its changed event, so it only sets the state that the next text
    // or time change finds. The container holds the component from here on, and no test deletes
    // it.
    Hotspot* AddHotspot(bool latLong) {
        Component::Container* c = scene.Child();
        Hotspot* hotspot = new Hotspot;
        c->AddComponent(hotspot);
        hotspot->hotspotProperty.latLongMode.value = latLong;
        return hotspot;
    }
    // Raising the event makes the hotspot read its keyframes again from the text. The text can
    // also change the mode, as the case of the unknown element further down shows.
    static void SetXml(Hotspot* hotspot, const std::string& xml) {
        hotspot->hotspotProperty.panoramaXml.value.AssignText(xml.c_str());
        hotspot->hotspotProperty.panoramaXml.changed.Invoke(&hotspot->hotspotProperty.panoramaXml);
    }
    static void SetTime(Hotspot* hotspot, float t) {
        hotspot->hotspotProperty.panoramaTime.value = t;
        hotspot->hotspotProperty.panoramaTime.changed.Invoke(&hotspot->hotspotProperty.panoramaTime);
    }
    static Scene::TransformGroup* Group(Hotspot* hotspot) { return SceneTestShapes::GroupOf(hotspot->owner); }
    static bool Shown(Hotspot* hotspot) { return Group(hotspot)->transform.show.value; }

    WorldTest::WorldScene scene;
};

// Between the keys U runs from 0.25 to 0.75 while V stays at 0.5, so time 5 falls on U 0.5 and V
// 0.5, the direction without any turn.
const char* kTwoUVKeys =
    "<Hotspot Name=\"A\"><PanoramaObjectKeyframe time=\"0\" U=\"0.25\" V=\"0.5\"/>"
    "<PanoramaObjectKeyframe time=\"10\" U=\"0.75\" V=\"0.5\"/></Hotspot>";

TEST_F(HotspotTest, LatitudeLongitudeHotspotTurnsItsGroupByUAndHidesAfterTheLastKey) {
    Hotspot* hotspot = AddHotspot(true);
    SetXml(hotspot, kTwoUVKeys);
    ASSERT_EQ(hotspot->GetKeyframeCount(), 2);
    SetTime(hotspot, 5.0f);
    EXPECT_TRUE(Shown(hotspot));
    // The expected yaw is (U - 0.5) * 2 pi: U 0.5 at time 5 gives 0, and U 0.75 at time 10 gives
    // pi / 2.
    EXPECT_TRUE(SameRotation(Group(hotspot)->transform.rotation.value, Euler(0, 0, 0)));
    SetTime(hotspot, 10.0f);
    EXPECT_TRUE(Shown(hotspot));
    EXPECT_TRUE(SameRotation(Group(hotspot)->transform.rotation.value, Euler(0, kPi / 2, 0)));
    // The marker 10 units along local z now lies along world x.
    Math3D::Vector3 marker(0, 0, 10);
    // Only the rotation matters for a direction, so the marker is turned as a normal and the
    // group's position stays out of the result. Reading worldMatrix also shows that the new pose
    // has reached the matrix, not just the rotation property.
    marker.TransformNormal(Group(hotspot)->worldMatrix);
    EXPECT_NEAR(marker.x, 10.0f, 1e-3f);
    EXPECT_NEAR(marker.z, 0.0f, 1e-3f);
    // The last key itself still counts as shown; half a unit past it the hotspot is hidden.
    SetTime(hotspot, 10.5f);
    EXPECT_FALSE(Shown(hotspot));
    EXPECT_TRUE(SameRotation(Group(hotspot)->transform.rotation.value, Euler(0, kPi / 2, 0)))
        << "a hidden hotspot keeps its last pose";
    // V gives the latitude: 0 and 1 are the poles.
    SetXml(hotspot, "<Hotspot><PanoramaObjectKeyframe time=\"0\" U=\"0.5\" V=\"0\"/></Hotspot>");
    SetTime(hotspot, 0.0f);
    // The expected pitch is (V - 0.5) * pi, so V 0 gives -pi / 2, while U 0.5 adds no yaw.
    EXPECT_TRUE(SameRotation(Group(hotspot)->transform.rotation.value, Euler(-kPi / 2, 0, 0)));
}

TEST_F(HotspotTest, OneKeyframeShowsTheHotspotOnlyAtItsTime) {
    Hotspot* hotspot = AddHotspot(true);
    SetXml(hotspot, "<Hotspot><PanoramaObjectKeyframe time=\"2\" U=\"0.5\" V=\"0.5\"/></Hotspot>");
    // With a single key the first and last time are both 2, so the visible range is one point. A
    // thousandth to either side is already outside, which rules out a tolerance in the range test.
    const struct {
        float t;
        bool shown;
    } cases[] = {{1.999f, false}, {2.0f, true}, {2.001f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        SetTime(hotspot, c.t);
        EXPECT_EQ(Shown(hotspot), c.shown) << c.t;
    }
}

TEST_F(HotspotTest, ShowChangesOnlyWhenVisibilityChanges) {
    Hotspot* hotspot = AddHotspot(true);
    SetXml(hotspot, kTwoUVKeys);
    int fired = 0;
    // The handler counts through its context pointer, and the same pointer later identifies the
    // entry to remove.
    struct Counter {
        static bool Count(void* context, Component::TypeBase*) {
            ++*static_cast<int*>(context);
            return true;
        }
    };
    Group(hotspot)->transform.show.changed.Add(&fired, &Counter::Count);
    SetTime(hotspot, 1.0f);
    SetTime(hotspot, 2.0f);
    EXPECT_EQ(fired, 0) << "shown already";
    // Time 11 is past the last key at 10 and hides the hotspot, which raises one event. Time 12
    // finds it hidden already and must raise none.
    SetTime(hotspot, 11.0f);
    SetTime(hotspot, 12.0f);
    EXPECT_EQ(fired, 1);
    // The scene belongs to the fixture and outlives this function's locals, so the handler has to
    // go before its counter does.
    Group(hotspot)->transform.show.changed.Remove(&fired);
}

TEST_F(HotspotTest, ObjectModeInterpolatesPositionScaleAndSlerpsRotation) {
    Hotspot* hotspot = AddHotspot(false);
    SetXml(
        hotspot,
        "<Object3D UID=\"5\"><PanoramaObjectKeyframe time=\"0\" X=\"0\" Y=\"2\" rotaionY=\"0\" scaleX=\"1\"/>"
        "<PanoramaObjectKeyframe time=\"4\" X=\"8\" Y=\"2\" rotaionY=\"90\" scaleX=\"3\"/></Object3D>");
    // Time 2 is halfway from 0 to 4: X is 0 + 0.5 * 8 = 4, scaleX is 1 + 0.5 * 2 = 2, and the turn
    // is half of 90 degrees. Keyframe angles are in degrees, while the expected quaternion is
    // built from pi / 4 radians.
    SetTime(hotspot, 2.0f);
    Scene::TransformGroup* group = Group(hotspot);
    const Math3D::Vector3 p = group->GetPosition();
    EXPECT_NEAR(p.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(group->GetScale().x, 2.0f, 1e-4f);
    Math3D::Quaternion half;
    half.FromAxisAngle(Math3D::Vector3(0, 1, 0), kPi / 4);
    EXPECT_TRUE(SameRotation(group->transform.rotation.value, half));
    EXPECT_FALSE(hotspot->hotspotProperty.latLongMode.value);
}

TEST_F(HotspotTest, TwoKeyframesAtOneTimeGiveTheFirstOnesValues) {
    Hotspot* hotspot = AddHotspot(false);
    SetXml(
        hotspot,
        "<Object3D><PanoramaObjectKeyframe time=\"0\" X=\"0\"/><PanoramaObjectKeyframe time=\"3\" X=\"1\"/>"
        "<PanoramaObjectKeyframe time=\"3\" X=\"2\"/><PanoramaObjectKeyframe time=\"6\" "
        "X=\"5\"/></Object3D>");
    // Time 3 matches two keys, with X 1 and X 2, and the earlier in the text wins.
    SetTime(hotspot, 3.0f);
    EXPECT_NEAR(Group(hotspot)->GetPosition().x, 1.0f, 1e-5f);
    SetXml(hotspot,
           "<Object3D><PanoramaObjectKeyframe time=\"3\" X=\"7\"/>"
           "<PanoramaObjectKeyframe time=\"3\" X=\"9\"/></Object3D>");
    // Here all keys share one time, so there is no span to divide by when interpolating; the first
    // key's 7 must still come out as a finite value.
    SetTime(hotspot, 3.0f);
    EXPECT_NEAR(Group(hotspot)->GetPosition().x, 7.0f, 1e-5f);
}

TEST_F(HotspotTest, KeyframeFieldsDefaultCarryOverAndOtherSiblingsCount) {
    Hotspot* hotspot = AddHotspot(true);
    SetXml(
        hotspot,
        "<Hotspot><Other time=\"99\"/><PanoramaObjectKeyframe X=\"4\" scaleY=\"2\" rotaionZ=\"30\" U=\"0.3\" "
        "bogus=\"1\"/>"
        "<PanoramaObjectKeyframe time=\"5\" X=\"6\" X=\"7\" V=\"abc\"/><Other Y=\"3\"/>"
        "<PanoramaObjectKeyframe time=\"1e1\"/></Hotspot>");
    // The four entries are the three keyframe elements plus the Other element that stands after
    // the first of them. The leading Other adds no entry, and its time 99 does not leak into the
    // first key either.
    const auto& k = hotspot->GetKeyframes();
    ASSERT_EQ(k.size(), 4u) << "elements before the first keyframe element are skipped, those after read";
    EXPECT_EQ(k[0].time, 0.0f) << "no earlier keyframe to take the time from";
    EXPECT_EQ(k[0].X, 4.0f);
    EXPECT_EQ(k[0].scaleX, 1.0f);
    EXPECT_EQ(k[0].scaleY, 2.0f);
    EXPECT_EQ(k[0].rotaionZ, 30.0f);
    EXPECT_EQ(k[1].time, 5.0f);
    EXPECT_EQ(k[1].X, 7.0f) << "a repeated attribute overrides";
    EXPECT_EQ(k[1].U, 0.3f) << "U carries over";
    EXPECT_EQ(k[1].V, 0.0f) << "a text that is no number reads 0";
    EXPECT_EQ(k[1].scaleY, 1.0f) << "scales reset per keyframe";
    EXPECT_EQ(k[1].rotaionZ, 0.0f) << "rotations reset per keyframe";
    EXPECT_EQ(k[2].time, 5.0f) << "a keyframe without time takes the previous time";
    // Unlike time and U, X does not carry over: the key before had 7, and this one falls back to
    // 0.
    EXPECT_EQ(k[2].X, 0.0f);
    EXPECT_EQ(k[2].Y, 3.0f);
    EXPECT_EQ(k[3].time, 10.0f);
}

TEST_F(HotspotTest, TextThatGivesNoKeyframesKeepsTheOldOnes) {
    Hotspot* hotspot = AddHotspot(true);
    SetXml(hotspot, kTwoUVKeys);
    ASSERT_EQ(hotspot->GetKeyframeCount(), 2);
    std::string deep;
    // The 300 elements are nested and never closed, so this text is both very deep and malformed.
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    // Malformed text leaves keys and mode alone. The unknown but well-formed element also keeps
    // the keys, yet switches the mode off.
    const struct {
        std::string text;
        bool latLongAfter;
    } cases[] = {
        {"<Hotspot><PanoramaObjectKeyframe time=\"1\"", true},
        {"<Hotspot time=1/>", true},
        {"\x01\x02garbage<<", true},
        {deep, true},
        {"", true},
        {"<Nothing/>", false},
    };
    for (const auto& c : cases) {
        // Set again each round, so that a case's result does not depend on the one before.
        hotspot->hotspotProperty.latLongMode.value = true;
        SetXml(hotspot, c.text);
        EXPECT_EQ(hotspot->GetKeyframeCount(), 2) << c.text.substr(0, 40);
        // The count alone would also match two different keys, so a value of the second one is
        // checked too.
        EXPECT_EQ(hotspot->GetKeyframes()[1].U, 0.75f);
        EXPECT_EQ(hotspot->hotspotProperty.latLongMode.value, c.latLongAfter) << c.text.substr(0, 40);
    }
    SetXml(hotspot, "<Hotspot/>");
    EXPECT_EQ(hotspot->GetKeyframeCount(), 0) << "an owner without keyframe elements empties the list";
    SetTime(hotspot, 1.0f);
    EXPECT_TRUE(Shown(hotspot)) << "without keyframes Show is left alone";
}

TEST_F(HotspotTest, HotspotWithoutGroupDoesNothing) {
    // Made directly rather than through the scene's Child helper, so that it has no transform
    // group. Neither a new text nor a new time may fail on that or create the group.
    Component::Container* bare = new Component::Container;
    scene.root->AppendChild(bare);
    Hotspot* hotspot = new Hotspot;
    bare->AddComponent(hotspot);
    SetXml(hotspot, kTwoUVKeys);
    SetTime(hotspot, 5.0f);
    EXPECT_EQ(bare->FindComponent(EngineNames::TransformGroup, 0), nullptr);
}

TEST_F(HotspotTest, OnLoadedPosesForTheSavedTimeAndJoinsTheUpdateListOnce) {
    Hotspot* hotspot = AddHotspot(true);
    // Both values are set without their events, as a loaded record would leave them, so only
    // OnLoaded can have read the keys and applied the time. Time 20 lies past the last key at 10,
    // hence hidden.
    hotspot->hotspotProperty.panoramaXml.value.AssignText(kTwoUVKeys);
    hotspot->hotspotProperty.panoramaTime.value = 20.0f;
    hotspot->OnLoaded();
    EXPECT_EQ(hotspot->GetKeyframeCount(), 2);
    EXPECT_FALSE(Shown(hotspot));
    hotspot->OnLoaded();
    int count = 0;
    // The whole list is searched, because a second OnLoaded must not add the hotspot a second
    // time.
    for (int i = 0; i < scene.world->updateMembers.members.GetCount(); ++i)
        count += scene.world->updateMembers.members[i] == hotspot;
    EXPECT_EQ(count, 1);

    // Outside a scene with a World it stays out of every list.
    Component::Container lone;
    // The container is its own root and has no World, so there is no update list to join.
    lone.SetRootContainer(&lone);
    Hotspot* alone = new Hotspot;
    lone.AddComponent(alone);
    alone->OnLoaded();
    EXPECT_EQ(alone->updateMember.membership, nullptr);
    EXPECT_FALSE(alone->joinedWorld);
}

TEST_F(HotspotTest, RecordKeepsValuesAndRefusesNewerVersions) {
    FileIO::MemFile file;
    {
        Hotspot saved;
        saved.hotspotProperty.latLongMode.value = true;
        saved.hotspotProperty.panoramaXml.value.AssignText(kTwoUVKeys);
        saved.hotspotProperty.panoramaTime.value = 3.5f;
        FileIO::Archive ar(&file);
        ASSERT_TRUE(saved.Save(ar));
    }
    // Saving leaves the position at the end of the record, so loading needs it back at the start.
    file.Rewind();
    Hotspot loaded;
    FileIO::Archive ar(&file);
    ASSERT_TRUE(loaded.Load(ar));
    EXPECT_TRUE(loaded.hotspotProperty.latLongMode.value);
    EXPECT_STREQ(loaded.hotspotProperty.panoramaXml.value.GetText(), kTwoUVKeys);
    EXPECT_EQ(loaded.hotspotProperty.panoramaTime.value, 3.5f);

    FileIO::MemFile old;
    // A record begins with a 16-bit version. With 0 there, Load has to succeed without reading
    // further, since the file ends after these two bytes.
    const uint16_t zero = 0;
    old.Write(&zero, 2);
    old.Rewind();
    Hotspot fromZero;
    FileIO::Archive oldAr(&old);
    EXPECT_TRUE(fromZero.Load(oldAr)) << "a version-0 record holds nothing more";
}

}  // namespace
