// The property accessors of the compiled script library's functions, made from a declaration list:
// a test-only class with one property of every kind and an array group of three, and the transform
// group's "Transform" group.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/ComponentArchivable.h"
#include "Component/ComponentBase.h"
#include "Component/LinkableManager.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeComponent.h"
#include "LibraryTestSupport.h"
#include "Scene/TransformGroup.h"
#include "foundation/WideString.h"
#include "script/QXApiAccessors.h"
#include "script/QXInterfaceApi.h"

namespace {

using ScriptLibraryTest::LibraryLog;

// A group of the test-only class: one value of every kind the accessors tell apart.
struct ProbeGroup {
    Tovra::Component::TypeInt count;
    Tovra::Component::TypeBool flag;
    Tovra::Component::TypeFloat speed;
    Tovra::Component::TypeVector2 offset;
    Tovra::Component::TypeVector3 position;
    Tovra::Component::TypeVector4 tint;
    Tovra::Component::TypeQuaternion turn;
    Tovra::Component::TypeColor colour;
    Tovra::Component::TypeWideString title;
    // Narrow text, unlike title, yet both cross the interface as UTF-16. The getter and setter of
    // this one have to convert.
    Tovra::Component::TypeString label;
    // Holds the id of another component. It is declared with the Text kind, so it crosses as a
    // string and not as a number.
    Tovra::Component::TypeComponent<Tovra::Component::ComponentBase> target;
};

// One instance of the array group.
struct ProbeSlot {
    Tovra::Component::TypeFloat weight;
    Tovra::Component::TypeString name;
};

// Built so that the accessors can find it by id alone. Its address is registered in its own change
// list, so a probe has to stay where it was constructed.
class ApiProbe : public Tovra::Component::ComponentBase {
public:
    // The id is given here because the accessors know a component only by its id. Only position
    // gets a counter, so positionChanges says nothing about setters of other properties.
    ApiProbe() {
        AssignNewId();
        group.position.changed.Add(this, &CountChange);
    }
    // Accepts its own name and then asks the base class, so a probe also passes as any class the
    // base accepts. The name is interned once, on the first call.
    static bool IsKindOfClass(Tovra::BasicType::InternString className) {
        static const Tovra::BasicType::InternString kName("ApiProbe");
        return className == kName || ComponentBase::IsKindOfClass(className);
    }
    // The virtual form lets a caller that holds only a ComponentBase ask the same question. A
    // derived class that does not override it answers as an ApiProbe.
    bool IsKindOf(Tovra::BasicType::InternString className) const override {
        return IsKindOfClass(className);
    }
    // The context is the probe passed to Add in the constructor. It counts runs of the list, not
    // differences in value.
    static bool CountChange(void* context, Tovra::Component::TypeBase*) {
        ++static_cast<ApiProbe*>(context)->positionChanges;
        return true;
    }
    // For the id 0x0000000100000002 this gives 2 and High gives 1.
    uint32_t Low() const { return static_cast<uint32_t>(GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(GetId() >> 32); }

    ProbeGroup group;
    // The length has to match the 3 given to QX_ACCESSOR below. Scripts count from 1, so indexes 1
    // to 3 reach slots[0] to slots[2].
    ProbeSlot slots[3];
    int positionChanges = 0;
};

// Derived classes pass the class test.
class ApiProbeChild : public ApiProbe {};

// Converts to UTF-8, so unlike a plain cast it also keeps characters outside ASCII. The string's
// GetText may be null, which is shown as the empty text.
std::string Text(const char16_t* text) {
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(text);
    return utf8.GetText() != nullptr ? utf8.GetText() : "";
}

// One overload per result type lets the getter table compare every kind as text. A result narrower
// than int lands here as well, since promotion to int is preferred to a conversion to float.
std::string Show(int32_t v) {
    return std::to_string(v);
}
// %g drops trailing zeros, so 2.5 gives "2.5" and 0 gives "0", the same text as an integer zero.
// Its six significant digits fit easily into 32 chars.
std::string Show(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}
std::string Show(const QXVector2& v) {
    return "(" + Show(v.x) + "," + Show(v.y) + ")";
}
std::string Show(const QXVector3& v) {
    return "(" + Show(v.x) + "," + Show(v.y) + "," + Show(v.z) + ")";
}
std::string Show(const QXVector4& v) {
    return "(" + Show(v.x) + "," + Show(v.y) + "," + Show(v.z) + "," + Show(v.w) + ")";
}
// w comes last, so the rotation that turns nothing reads "(0,0,0,1)".
std::string Show(const QXQuaternion& v) {
    return Show(QXVector4{v.x, v.y, v.z, v.w});
}
// Alpha comes last, so opaque black reads "(0,0,0,1)" too.
std::string Show(const QXColor& v) {
    return Show(QXVector4{v.r, v.g, v.b, v.a});
}
// The quotes make an empty text visible as a result of its own in the failure column.
std::string Show(const char16_t* v) {
    return "\"" + Text(v) + "\"";
}

}  // namespace

// The test-only class's list, expanded by the engine's own forms.
namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {
#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
// The leading :: is needed because the list is expanded inside Tovra::Script::CApi. Each row ends
// in an expression for the member's address, written in terms of a variable named component that
// the forms supply. The group names serve different ends: PropertyProbe becomes part of the
// function name and of the lookup line, while PropSlot appears in the index messages of the array
// group.
QX_CLASS(ApiProbe, ::ApiProbe)
#define QX_PROBE(Property, Kind, member) \
    QX_ACCESSOR(ApiProbe, PropertyProbe, PropProbe, Single, 1, Property, Kind, &component->group.member)
QX_PROBE(Count, Int, count)
QX_PROBE(Flag, Bool, flag)
QX_PROBE(Speed, Float, speed)
QX_PROBE(Offset, Vector2, offset)
QX_PROBE(Position, Vector3, position)
QX_PROBE(Tint, Vector4, tint)
QX_PROBE(Turn, Quaternion, turn)
QX_PROBE(Colour, Color, colour)
QX_PROBE(Title, WideText, title)
QX_PROBE(Label, Text, label)
QX_PROBE(Target, Text, target)
#undef QX_PROBE
QX_ACCESSOR(ApiProbe, PropertyProbeSlot, PropSlot, Array, 3, Weight, Float, &component->slots[slot].weight)
QX_ACCESSOR(ApiProbe, PropertyProbeSlot, PropSlot, Array, 3, Name, Text, &component->slots[slot].name)
#include "script/QXApiListEnd.h"
}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra

namespace {

namespace probe_api = Tovra::Script::CApi;

// One getter shown as text, and its failure value.
struct GetterCase {
    const char* accessor;  // as the lookup line names it
    std::function<std::string(uint32_t, uint32_t)> get;
    // Written as Show prints it, so it can be compared directly with what get returns.
    std::string failure;
};

// Builds the logged name and the call from the same tokens, so the two cannot drift apart. With
// PropertyProbe and Count it gives "Engine_PropertyProbe_GetCount" and a call of
// ENG_CAPI_ApiProbePropertyProbe_GetCount. The getter's return type picks the overload of Show.
#define PROBE_GETTER(Group, Property, failure)                                            \
    GetterCase {                                                                          \
        "Engine_" #Group "_Get" #Property,                                                \
            [](uint32_t lo, uint32_t hi) {                                                \
                return Show(probe_api::ENG_CAPI_ApiProbe##Group##_Get##Property(lo, hi)); \
            },                                                                            \
            failure                                                                       \
    }
// The same for the engine's own transform accessors, which are reached without a namespace and
// belong to one fixed group. The class name TransformGroup is part of the function but not of the
// logged name.
#define TRANSFORM_GETTER(Property, failure)                                                  \
    GetterCase {                                                                             \
        "Engine_PropertyTransform_Get" #Property,                                            \
            [](uint32_t lo, uint32_t hi) {                                                   \
                return Show(ENG_CAPI_TransformGroupPropertyTransform_Get##Property(lo, hi)); \
            },                                                                               \
            failure                                                                          \
    }

// Eleven probe getters and eight transform getters. Failures are zeros, except that a rotation
// fails as the identity and a colour as opaque black; a failed scale is zero, not one. The array
// getters are absent because they take an index as a third argument.
std::vector<GetterCase> AllGetters() {
    return {
        PROBE_GETTER(PropertyProbe, Count, "0"),
        PROBE_GETTER(PropertyProbe, Flag, "0"),
        PROBE_GETTER(PropertyProbe, Speed, "0"),
        PROBE_GETTER(PropertyProbe, Offset, "(0,0)"),
        PROBE_GETTER(PropertyProbe, Position, "(0,0,0)"),
        PROBE_GETTER(PropertyProbe, Tint, "(0,0,0,0)"),
        PROBE_GETTER(PropertyProbe, Turn, "(0,0,0,1)"),
        PROBE_GETTER(PropertyProbe, Colour, "(0,0,0,1)"),
        PROBE_GETTER(PropertyProbe, Title, "\"\""),
        PROBE_GETTER(PropertyProbe, Label, "\"\""),
        PROBE_GETTER(PropertyProbe, Target, "\"\""),
        TRANSFORM_GETTER(BillboardType, "0"),
        TRANSFORM_GETTER(CullType, "0"),
        TRANSFORM_GETTER(FixedOrder, "0"),
        TRANSFORM_GETTER(Position, "(0,0,0)"),
        TRANSFORM_GETTER(Rotation, "(0,0,0,1)"),
        TRANSFORM_GETTER(Scale, "(0,0,0)"),
        TRANSFORM_GETTER(Show, "0"),
        TRANSFORM_GETTER(SortType, "0"),
    };
}

// COMPONENT_CLASSNAME is literal text, the same for every class. Only the id, as one 64-bit
// number, and the accessor's name vary.
std::string LookupLine(uint64_t id, const std::string& accessor) {
    return "Script Lookup Errror COMPONENT_CLASSNAME (" + std::to_string(id) + ") in " + accessor;
}

}  // namespace

TEST(CApiAccessorTest, UnknownIdAndOtherClassGiveTheKindsFailureAndOneLookupLine) {
    // A component of neither class: a plain archivable one.
    Tovra::Component::ComponentArchivable other;
    other.AssignNewId();
    // An id no component has: one past the newest.
    const uint64_t unknown = other.GetId() + 1000;
    for (const GetterCase& c : AllGetters()) {
        // The first id fails in the search, the second is found but fails the class test. Both
        // have to end in the same value and the same line.
        for (const uint64_t id : {unknown, other.GetId()}) {
            // A new log for each call, so the comparison below proves one line per call and not
            // merely one in total.
            LibraryLog log;
            EXPECT_EQ(c.get(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32)), c.failure)
                << c.accessor;
            EXPECT_EQ(log.lines, std::vector<std::string>{LookupLine(id, c.accessor)}) << c.accessor;
        }
    }
}

TEST(CApiAccessorTest, GettersReadInPlaceAndDerivedClassesPass) {
    // The child adds no class name of its own and passes through the inherited IsKindOf.
    ApiProbeChild probe;
    // Written straight into value, past the setters and their change lists, so the getters are
    // tested on their own. The values differ from the failure results, so a failed lookup cannot
    // pass for a correct read.
    probe.group.count.value = -7;
    probe.group.flag.value = true;
    probe.group.speed.value = 2.5f;
    probe.group.offset.value = Tovra::Math3D::Vector2(1, 2);
    probe.group.position.value = Tovra::Math3D::Vector3(3, 4, 5);
    probe.group.tint.value = Tovra::Math3D::Vector4(1, 2, 3, 4);
    probe.group.turn.value = Tovra::Math3D::Quaternion(0, 1, 0, 0);
    probe.group.colour.value = Tovra::Math3D::Color(0.5f, 0.25f, 1, 0);
    probe.group.title.value = Tovra::BasicType::WideString(u"Ti\u00e9");
    probe.group.label.value = "plain";
    const uint32_t lo = probe.Low();
    const uint32_t hi = probe.High();
    LibraryLog log;
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetCount(lo, hi), -7);
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetFlag(lo, hi), 1);
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetSpeed(lo, hi), 2.5f);
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetOffset(lo, hi)), "(1,2)");
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetPosition(lo, hi)), "(3,4,5)");
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTint(lo, hi)), "(1,2,3,4)");
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTurn(lo, hi)), "(0,1,0,0)");
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetColour(lo, hi)), "(0.5,0.25,1,0)");
    // The accented letter is one UTF-16 unit and two bytes in UTF-8, which shows that wide text is
    // not cut to single bytes on its way.
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTitle(lo, hi)), "Ti\xC3\xA9");
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetLabel(lo, hi)), "plain");
    EXPECT_TRUE(log.lines.empty());
}

TEST(CApiAccessorTest, SettersStoreAndRunTheChangeListEvenForAnEqualValue) {
    ApiProbe probe;
    const uint32_t lo = probe.Low();
    const uint32_t hi = probe.High();
    // The three numbers cross as separate arguments but are stored as one vector, so the list runs
    // once and not three times.
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetPosition(lo, hi, 1, 2, 3);
    EXPECT_EQ(probe.positionChanges, 1);
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetPosition(lo, hi, 1, 2, 3);
    // The second call stored what was already there and still ran the list. Code hooked to a
    // property has to expect runs without a change.
    EXPECT_EQ(probe.positionChanges, 2);
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetPosition(lo, hi)), "(1,2,3)");

    // Nonzero stores true; the getter answers 1.
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetFlag(lo, hi, 2);
    // Read from the property first: 2 is already reduced to true when it is stored, not only when
    // the getter answers.
    EXPECT_TRUE(probe.group.flag.value);
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetFlag(lo, hi), 1);
    // Stored as given: no range check, no clamping.
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetCount(lo, hi, -123456);
    EXPECT_EQ(probe.group.count.value, -123456);
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetSpeed(lo, hi, -1e30f);
    // Compared exactly, which works because the same float is stored and read back with no
    // arithmetic in between.
    EXPECT_EQ(probe.group.speed.value, -1e30f);
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetColour(lo, hi, 2, -1, 0.5f, 9);
    EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetColour(lo, hi)), "(2,-1,0.5,9)");
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetTitle(lo, hi, u"wide");
    EXPECT_EQ(Text(probe.group.title.value.GetText()), "wide");

    // A null text is the empty text.
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetLabel(lo, hi, u"set");
    EXPECT_STREQ(probe.group.label.value.GetText(), "set");
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetLabel(lo, hi, nullptr);
    // The label held "set" before, so a length of 0 proves that null replaced the old text and was
    // not simply ignored.
    EXPECT_EQ(probe.group.label.value.GetLength(), 0);
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetTitle(lo, hi, nullptr);
    EXPECT_EQ(probe.group.title.value.GetLength(), 0);
}

// Two crossed calls: the probe's setter gets the group's id, and the transform's setter gets the
// probe's id.
TEST(CApiAccessorTest, ASetterOnTheWrongClassChangesNothingAndLogsTheSetLine) {
    Tovra::Scene::TransformGroup group;
    group.AssignNewId();
    // Neither zero nor the 1, 1, 1 passed below, so a stray write of either kind would show in the
    // final comparison.
    group.transform.position.value = Tovra::Math3D::Vector3(7, 8, 9);
    ApiProbe probe;
    LibraryLog log;
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetPosition(
        static_cast<uint32_t>(group.GetId()), static_cast<uint32_t>(group.GetId() >> 32), 1, 1, 1);
    ENG_CAPI_TransformGroupPropertyTransform_SetPosition(probe.Low(), probe.High(), 1, 1, 1);
    EXPECT_EQ(Show(QXVector3{group.transform.position.value.x, group.transform.position.value.y,
                             group.transform.position.value.z}),
              "(7,8,9)");
    // A refused call must not run the change list either, as code hooked to it would take that for
    // a new position.
    EXPECT_EQ(probe.positionChanges, 0);
    // The lines stand in the order of the calls. Each carries the id that was asked for and the
    // name of the setter that asked.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             LookupLine(group.GetId(), "Engine_PropertyProbe_SetPosition"),
                             LookupLine(probe.GetId(), "Engine_PropertyTransform_SetPosition"),
                         }));
}

TEST(CApiAccessorTest, TextResultsLiveUntilTheSameGetterRunsAgain) {
    ApiProbe probe;
    const uint32_t lo = probe.Low();
    const uint32_t hi = probe.High();
    probe.group.label.value = "one";
    probe.group.title.value = Tovra::BasicType::WideString(u"title");
    // The getter owns the returned text, so the caller must not free it and has to copy whatever
    // it wants to keep beyond the next call of that getter.
    const char16_t* first = probe_api::ENG_CAPI_ApiProbePropertyProbe_GetLabel(lo, hi);
    const char16_t* other = probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTitle(lo, hi);
    // Has to be read here, as the next call of GetLabel ends the life of this text.
    EXPECT_EQ(Text(first), "one");
    probe.group.label.value = "two";
    // Calling GetTitle in between did no harm to the label's text; it is this repeated call of
    // GetLabel that replaces it.
    const char16_t* second = probe_api::ENG_CAPI_ApiProbePropertyProbe_GetLabel(lo, hi);
    EXPECT_EQ(Text(second), "two");
    // The other getter's result is untouched; the first one of this getter is gone (its buffer freed,
    // which the address sanitizer can tell).
    EXPECT_EQ(Text(other), "title");
#if defined(__SANITIZE_ADDRESS__)
    // Asks the sanitizer's own records about the address without reading the memory behind it. The
    // pointer must not be passed to Text at this point.
    EXPECT_TRUE(__asan_address_is_poisoned(first));
#endif
    // A failure answers the empty text and leaves the other getter's result alone.
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetLabel(0, 0)), "");
    // Id 0 in both halves made GetLabel fail just before, and the title's text survives that as
    // well.
    EXPECT_EQ(Text(other), "title");
}

TEST(CApiAccessorTest, ALinkCrossesInItsTextForm) {
    ApiProbe probe;
    Tovra::Component::ComponentArchivable named;
    named.AssignNewId();
    named.GetInstance().nameValue.value = "Door";
    ApiProbe plain;
    const uint32_t lo = probe.Low();
    const uint32_t hi = probe.High();
    probe.group.target.id = named.GetId();
    // A named component is written as its name followed by the id in parentheses.
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTarget(lo, hi)),
              "Door(" + std::to_string(named.GetId()) + ")");
    // Copied into a string of its own, because the temporary WideString and its text are gone at
    // the end of this statement.
    const std::u16string bare = Tovra::BasicType::WideString(std::to_string(plain.GetId()).c_str()).GetText();
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetTarget(lo, hi, bare.c_str());
    // A bare decimal number is accepted as a link, so the name is optional on the way in.
    EXPECT_EQ(probe.group.target.id, plain.GetId());
    // This component has no name, so only the number comes back, without parentheses.
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTarget(lo, hi)),
              std::to_string(plain.GetId()));
    probe.group.target.id = plain.GetId() + 1000;
    // With no component behind the id the text carries no trace of it. Writing such a text back
    // could not restore the link.
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetTarget(lo, hi)), "0 - unknown");
    probe_api::ENG_CAPI_ApiProbePropertyProbe_SetTarget(lo, hi, u"Door(42)");
    // The id is taken from the parentheses. The number is stored as it stands, with no need for a
    // component that has this id and name.
    EXPECT_EQ(probe.group.target.id, 42u);
}

TEST(CApiAccessorTest, ArrayIndexesOutsideOneToThreeLogAndStoreNothing) {
    ApiProbe probe;
    const uint32_t lo = probe.Low();
    const uint32_t hi = probe.High();
    // The last slot is filled, so index 3 has to reach slots[2]. Had the index been used without
    // taking off one, it would point past the array.
    probe.slots[2].weight.value = 9.0f;
    probe.slots[2].name.value = "last";
    LibraryLog log;
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_GetWeight(lo, hi, 3), 9.0f);
    EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_GetName(lo, hi, 3)), "last");
    // The lower end of the range: index 1 is slots[0].
    probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_SetWeight(lo, hi, 1, 1.5f);
    EXPECT_EQ(probe.slots[0].weight.value, 1.5f);
    EXPECT_TRUE(log.lines.empty());
    // The nearest indexes outside the range. Taken at face value they would mean slots[-1] and
    // slots[3], both outside the array.
    for (const int32_t index : {0, 4}) {
        EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_GetWeight(lo, hi, index), 0.0f);
        probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_SetWeight(lo, hi, index, 5.0f);
        EXPECT_EQ(Text(probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_GetName(lo, hi, index)), "");
        probe_api::ENG_CAPI_ApiProbePropertyProbeSlot_SetName(lo, hi, index, u"x");
    }
    // All slots are searched for the values 5 and "x", so an index clamped into the range would be
    // noticed as well, wherever it landed.
    for (const ProbeSlot& slot : probe.slots) {
        EXPECT_NE(slot.weight.value, 5.0f);
        // A slot whose name was not set may give a null text, which the string comparison should
        // see as empty.
        EXPECT_STRNE(slot.name.value.GetText() != nullptr ? slot.name.value.GetText() : "", "x");
    }
    // Four lines for each index, in the order of the calls: weight read, weight set, name read,
    // name set. The index is printed as the script gave it, not reduced by one. The text getter's
    // line starts with component where the other three have the class name. No lookup line
    // appears, because the component itself was found.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Cannot Access ApiProbe->PropSlot[*0]->Weight",
                             "Cannot Access ApiProbe->PropSlot[*0]->Weight",
                             "Cannot Access component->PropSlot[*0]->Name",
                             "Cannot Access ApiProbe->PropSlot[*0]->Name",
                             "Cannot Access ApiProbe->PropSlot[*4]->Weight",
                             "Cannot Access ApiProbe->PropSlot[*4]->Weight",
                             "Cannot Access component->PropSlot[*4]->Name",
                             "Cannot Access ApiProbe->PropSlot[*4]->Name",
                         }));
}

TEST(CApiAccessorTest, TheIdCrossesAsLowHalfThenHighHalf) {
    ApiProbe probe;
    // The halves differ, so exchanging them asks for another id. With equal halves the test would
    // prove nothing.
    const uint64_t id = 0x0000000100000002ULL;
    // The id has to be free, or the calls below could be answered by some other component.
    ASSERT_EQ(Tovra::Component::FindComponentById(id), nullptr);
    // Replaces the id the constructor assigned. The probe can be found under the new one from here
    // on.
    ASSERT_TRUE(
        Tovra::Component::LinkableManager<Tovra::Component::ComponentBase>::Instance().SetId(&probe, id));
    probe.group.speed.value = 4.0f;
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetSpeed(2, 1), 4.0f);
    LibraryLog log;
    // The same halves the other way round mean 0x0000000200000001, which no component has, so the
    // getter fails and logs that number.
    EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetSpeed(1, 2), 0.0f);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{LookupLine(0x0000000200000001ULL, "Engine_PropertyProbe_GetSpeed")});
}

TEST(CApiAccessorTest, APositionSetThroughTheAccessorRebuildsTheWorldMatrix) {
    Tovra::Scene::TransformGroup group;
    group.AssignNewId();
    // The group is not part of a scene, so the test runs this step itself before it relies on the
    // matrix.
    group.OnLoaded();
    const uint32_t lo = static_cast<uint32_t>(group.GetId());
    const uint32_t hi = static_cast<uint32_t>(group.GetId() >> 32);
    ENG_CAPI_TransformGroupPropertyTransform_SetPosition(lo, hi, 4, 5, 6);
    // Elements 12 to 14 hold the translation. They are right immediately after the setter, with no
    // update in between, which shows that the setter reaches the code hooked to the position.
    EXPECT_EQ(group.worldMatrix.m[12], 4.0f);
    EXPECT_EQ(group.worldMatrix.m[13], 5.0f);
    EXPECT_EQ(group.worldMatrix.m[14], 6.0f);
    EXPECT_EQ(Show(ENG_CAPI_TransformGroupPropertyTransform_GetPosition(lo, hi)), "(4,5,6)");
    ENG_CAPI_TransformGroupPropertyTransform_SetShow(lo, hi, 0);
    EXPECT_EQ(ENG_CAPI_TransformGroupPropertyTransform_GetShow(lo, hi), 0);
    ENG_CAPI_TransformGroupPropertyTransform_SetFixedOrder(lo, hi, 12);
    EXPECT_EQ(group.transform.fixedOrder.value, 12);
}

// A getter keeps the component it found and checked for the next call with the same id; whatever
// happens to the id in between, the answer is the one a fresh search gives.
TEST(CApiAccessorTest, AKeptComponentNeverAnswersForAnIdThatChangedHands) {
    using Tovra::Component::ComponentBase;
    using Registry = Tovra::Component::LinkableManager<ComponentBase>;
    // One way to change what an id stands for, together with the answer expected afterwards. The
    // speeds differ from the 2.5 of the first probe, so an answer from a component that was kept
    // too long would be recognised.
    struct Change {
        const char* name;
        // Changes what the first probe's id stands for; returns what must stay alive meanwhile.
        std::function<std::unique_ptr<ComponentBase>(std::unique_ptr<ApiProbe>&, uint64_t)> apply;
        std::string speed;  // what the getter answers for the id then
        bool logs;          // with the lookup line
    };
    // The constructor first gives the probe an id of its own; SetId then moves it to the wanted
    // one. The caller must hold the returned pointer, as the probe leaves the registry's reach
    // with its destruction.
    const auto probeWithSpeed = [](uint64_t id, float speed) {
        auto probe = std::make_unique<ApiProbe>();
        probe->group.speed.value = speed;
        Registry::Instance().SetId(probe.get(), id);
        return probe;
    };
    const Change changes[] = {
        {"destroyed",
         [](std::unique_ptr<ApiProbe>& probe, uint64_t) {
             // Destroys the component the getter has just kept, so a kept pointer used without a
             // check would lead to freed memory.
             probe.reset();
             return std::unique_ptr<ComponentBase>();
         },
         "0", true},
        {"destroyed, its id taken by another class",
         [](std::unique_ptr<ApiProbe>& probe, uint64_t id) {
             // The first probe goes before the other component is made, so the id is free when
             // SetId hands it on. The new holder has the wrong class, so finding something under
             // the id is not enough.
             probe.reset();
             auto other = std::make_unique<Tovra::Component::ComponentArchivable>();
             Registry::Instance().SetId(other.get(), id);
             return std::unique_ptr<ComponentBase>(std::move(other));
         },
         "0", true},
        {"destroyed, its id taken by another probe",
         [&](std::unique_ptr<ApiProbe>& probe, uint64_t id) {
             // Same id and same class again, and the new object may even lie at the old address.
             // Only the speed of 7 tells the two apart.
             probe.reset();
             return std::unique_ptr<ComponentBase>(probeWithSpeed(id, 7.0f));
         },
         "7", false},
        {"given a new id",
         [](std::unique_ptr<ApiProbe>& probe, uint64_t id) {
             // The probe lives on, but under another id. There is nothing extra to keep alive, so
             // the result is null.
             Registry::Instance().SetId(probe.get(), id + 5000);
             return std::unique_ptr<ComponentBase>();
         },
         "0", true},
        {"a newer probe under the same id",
         [&](std::unique_ptr<ApiProbe>&, uint64_t id) {
             // Both probes are alive here and claim one id; the newer one has to answer.
             return std::unique_ptr<ComponentBase>(probeWithSpeed(id, 9.0f));
         },
         "9", false},
    };
    for (const Change& change : changes) {
        auto probe = std::make_unique<ApiProbe>();
        probe->group.speed.value = 2.5f;
        // Noted before the change, since afterwards the probe may be gone or have another id.
        const uint64_t id = probe->GetId();
        const uint32_t lo = probe->Low();
        const uint32_t hi = probe->High();
        // The second call answers from what the first one kept.
        EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetSpeed(lo, hi), 2.5f) << change.name;
        EXPECT_EQ(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetSpeed(lo, hi), 2.5f) << change.name;
        // Holds the replacement until the getter has been asked. If the result were dropped, the
        // new component would be destroyed at once and its id would be empty again.
        const std::unique_ptr<ComponentBase> kept = change.apply(probe, id);
        // Opened after the change, so it holds only what the getter call below writes.
        LibraryLog log;
        EXPECT_EQ(Show(probe_api::ENG_CAPI_ApiProbePropertyProbe_GetSpeed(lo, hi)), change.speed)
            << change.name;
        EXPECT_EQ(log.lines.size(), change.logs ? 1u : 0u) << change.name;
        // EXPECT_EQ does not end the test on a mismatch, so the first line may be read only after
        // checking that there is one.
        if (change.logs && !log.lines.empty()) {
            EXPECT_EQ(log.lines[0], LookupLine(id, "Engine_PropertyProbe_GetSpeed")) << change.name;
        }
    }
}
