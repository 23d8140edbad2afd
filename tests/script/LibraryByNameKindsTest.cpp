// Property access by name of the Boolean, Double, Matrix, Quaternion and Vector4 kinds as a compiled
// library reaches it: through the table library's variables, which the core map fills when the
// engine binds the library. A name in two groups is written in both; a wrong name reads the kind's
// zero and writes nothing; a wrong kind is left alone and not counted by the setter (a script is
// answered 0), and the getter answers the kind's fallback.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Component/ComponentBase.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeVector.h"
#include "LibraryTestSupport.h"
#include "foundation/Matrix.h"
#include "script/QXInterface.h"
#include "script/QXInterfaceApi.h"
#include "script/ScriptInterfaceLibrary.h"

namespace library_by_name_kinds_test {

using namespace Tovra;

// Two groups: "Flag" a bool in both, "Ratio" a double in the first and a float in the second,
// and one value of each other kind in the first.
class KindsShape : public Component::ComponentBase {
public:
    KindsShape() {
        first.name = BasicType::InternString("PropertyFirst");
        second.name = BasicType::InternString("PropertySecond");
        Add(first, "Flag", &flag);
        Add(first, "Ratio", &ratio);
        Add(first, "Pose", &pose);
        Add(first, "Turn", &turn);
        Add(first, "Tint", &tint);
        Add(first, "Speed", &speed);
        Add(first, "Colour", &colour);
        Add(second, "Flag", &otherFlag);
        Add(second, "Ratio", &otherRatio);
        AddPropertyGroup(&first);
        AddPropertyGroup(&second);
        tint.changed.Add(this, &CountTintChange);
        AssignNewId();
    }
    ~KindsShape() override {
        first.RemoveAllProperties();
        second.RemoveAllProperties();
    }
    static bool CountTintChange(void* context, Component::TypeBase*) {
        ++static_cast<KindsShape*>(context)->tintChanges;
        return true;
    }
    uint32_t Low() const { return static_cast<uint32_t>(GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(GetId() >> 32); }

    Component::PropertyGroup first;
    Component::PropertyGroup second;
    Component::TypeBool flag;
    Component::TypeBool otherFlag;
    Component::TypeDouble ratio;
    Component::TypeFloat otherRatio;
    Component::TypeMatrix pose;
    Component::TypeQuaternion turn;
    Component::TypeVector4 tint;
    Component::TypeFloat speed;
    Component::TypeColor colour;
    int tintChanges = 0;

private:
    static void Add(Component::PropertyGroup& group, const char* name, Component::TypeBase* value) {
        group.AddProperty(new Component::Property(name, "", "", value, 0, 0, ""));
    }
};

std::vector<float> FloatsOf(const QXMatrix& m) {
    return std::vector<float>(m.m, m.m + 16);
}
std::vector<float> FloatsOf(const Math3D::Matrix& m) {
    return std::vector<float>(m.m, m.m + 16);
}
std::vector<float> FloatsOf(const QXQuaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
std::vector<float> FloatsOf(const QXVector4& v) {
    return {v.x, v.y, v.z, v.w};
}

class LibraryByNameKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(new ScriptLibraryTest::LibraryProject("table"));
        Script::QXInterface::RegisterCoreEntries();
        ASSERT_TRUE(Script::ScriptInterfaceLibrary::Instance().Load(true));
        handle = dlopen(project->LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr)
            dlclose(handle);
        project.reset();
    }
    // The library's variable, as its code calls it; fails the test when binding left it empty.
    template <class Function>
    Function* Bound(const char* name) {
        auto** variable = static_cast<Function**>(dlsym(handle, name));
        EXPECT_TRUE(variable != nullptr && *variable != nullptr) << name;
        return variable != nullptr ? *variable : nullptr;
    }

    std::unique_ptr<ScriptLibraryTest::LibraryProject> project;
    void* handle = nullptr;
};

#define BY_NAME(Method) Bound<ENG_CAPI_ComponentBase_##Method##_Fn>("ENG_CAPI_ComponentBase_" #Method)

TEST_F(LibraryByNameKindsTest, EachKindIsWrittenInEveryGroupOfTheNameAndReadFromTheFirst) {
    auto* setBoolean = BY_NAME(SetPropertyBoolean);
    auto* getBoolean = BY_NAME(GetPropertyBoolean);
    auto* setDouble = BY_NAME(SetPropertyDouble);
    auto* getDouble = BY_NAME(GetPropertyDouble);
    auto* setMatrix = BY_NAME(SetPropertyMatrix);
    auto* getMatrix = BY_NAME(GetPropertyMatrix);
    auto* setQuaternion = BY_NAME(SetPropertyQuaternion);
    auto* getQuaternion = BY_NAME(GetPropertyQuaternion);
    auto* setVector4 = BY_NAME(SetPropertyVector4);
    auto* getVector4 = BY_NAME(GetPropertyVector4);
    ASSERT_FALSE(HasFailure());
    KindsShape shape;
    const uint32_t lo = shape.Low(), hi = shape.High();

    EXPECT_EQ(setBoolean(lo, hi, u"Flag", 1), 2);
    EXPECT_TRUE(shape.flag.value);
    EXPECT_TRUE(shape.otherFlag.value);
    shape.otherFlag.value = false;
    EXPECT_EQ(getBoolean(lo, hi, u"Flag"), 1);

    // The float of the same name in the second group is left alone and not counted.
    EXPECT_EQ(setDouble(lo, hi, u"Ratio", 2.5e10), 1);
    EXPECT_EQ(shape.ratio.value, 2.5e10);
    EXPECT_EQ(shape.otherRatio.value, 0.0f);
    EXPECT_EQ(getDouble(lo, hi, u"Ratio"), 2.5e10);

    QXMatrix pose;
    for (int i = 0; i < 16; ++i)
        pose.m[i] = static_cast<float>(i) * 0.5f - 3.0f;
    EXPECT_EQ(setMatrix(lo, hi, u"Pose", pose), 1);
    EXPECT_EQ(FloatsOf(shape.pose.value), FloatsOf(pose));
    EXPECT_EQ(FloatsOf(getMatrix(lo, hi, u"Pose")), FloatsOf(pose));

    EXPECT_EQ(setQuaternion(lo, hi, u"Turn", QXQuaternion{0.1f, 0.2f, 0.3f, 0.9f}), 1);
    EXPECT_EQ(FloatsOf(getQuaternion(lo, hi, u"Turn")), std::vector<float>({0.1f, 0.2f, 0.3f, 0.9f}));
    EXPECT_EQ(shape.turn.value.w, 0.9f);

    EXPECT_EQ(setVector4(lo, hi, u"Tint", QXVector4{1, 2, 3, 4}), 1);
    EXPECT_EQ(shape.tintChanges, 1);
    // The same value again still tells the observers.
    EXPECT_EQ(setVector4(lo, hi, u"Tint", QXVector4{1, 2, 3, 4}), 1);
    EXPECT_EQ(shape.tintChanges, 2);
    EXPECT_EQ(FloatsOf(getVector4(lo, hi, u"Tint")), std::vector<float>({1, 2, 3, 4}));
}

TEST_F(LibraryByNameKindsTest, AWrongNameReadsZeroAndAWrongKindIsLeftAloneAndAnswered0) {
    auto* setBoolean = BY_NAME(SetPropertyBoolean);
    auto* getBoolean = BY_NAME(GetPropertyBoolean);
    auto* setDouble = BY_NAME(SetPropertyDouble);
    auto* getDouble = BY_NAME(GetPropertyDouble);
    auto* setMatrix = BY_NAME(SetPropertyMatrix);
    auto* getMatrix = BY_NAME(GetPropertyMatrix);
    auto* setQuaternion = BY_NAME(SetPropertyQuaternion);
    auto* getQuaternion = BY_NAME(GetPropertyQuaternion);
    auto* setVector4 = BY_NAME(SetPropertyVector4);
    auto* getVector4 = BY_NAME(GetPropertyVector4);
    ASSERT_FALSE(HasFailure());
    KindsShape shape;
    shape.flag.value = true;
    shape.speed.value = 3.0f;
    shape.tint.value = Math3D::Vector4(5, 6, 7, 8);
    shape.turn.value = Math3D::Quaternion(0, 0, 0, 1);
    shape.colour.value = Math3D::Color(0.25f, 0.5f, 0.75f, 1);
    const uint32_t lo = shape.Low(), hi = shape.High();
    const std::vector<float> identity = FloatsOf(Math3D::Matrix());

    // No group has the name: the zero of each kind (the identity matrix), and nothing written.
    EXPECT_EQ(getBoolean(lo, hi, u"Nothing"), 0);
    EXPECT_EQ(getDouble(lo, hi, u"Nothing"), 0.0);
    EXPECT_EQ(FloatsOf(getMatrix(lo, hi, u"Nothing")), identity);
    EXPECT_EQ(FloatsOf(getQuaternion(lo, hi, u"Nothing")), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(FloatsOf(getVector4(lo, hi, u"Nothing")), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(setBoolean(lo, hi, u"Nothing", 1), 0);
    EXPECT_EQ(setDouble(lo, hi, u"Nothing", 1.0), 0);
    EXPECT_EQ(setMatrix(lo, hi, u"Nothing", QXMatrix{}), 0);
    EXPECT_EQ(setQuaternion(lo, hi, u"Nothing", QXQuaternion{1, 1, 1, 1}), 0);
    EXPECT_EQ(setVector4(lo, hi, u"Nothing", QXVector4{1, 1, 1, 1}), 0);
    // No component of the id.
    EXPECT_EQ(setVector4(0, 0, u"Tint", QXVector4{1, 1, 1, 1}), 0);
    EXPECT_EQ(FloatsOf(getMatrix(0, 0, u"Pose")), identity);

    // The name of another kind: the getters pass it over, the setters keep its value and answer 0,
    // which a script can tell from a write.
    EXPECT_EQ(getBoolean(lo, hi, u"Speed"), 0);
    EXPECT_EQ(getDouble(lo, hi, u"Speed"), 0.0) << "a float is no double";
    EXPECT_EQ(FloatsOf(getMatrix(lo, hi, u"Tint")), identity);
    EXPECT_EQ(FloatsOf(getQuaternion(lo, hi, u"Tint")), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(FloatsOf(getVector4(lo, hi, u"Colour")), std::vector<float>({0, 0, 0, 0})) << "a colour";
    EXPECT_EQ(FloatsOf(getVector4(lo, hi, u"Turn")), std::vector<float>({0, 0, 0, 0})) << "a quaternion";
    EXPECT_EQ(setBoolean(lo, hi, u"Speed", 0), 0);
    EXPECT_EQ(shape.speed.value, 3.0f);
    EXPECT_EQ(setDouble(lo, hi, u"Flag", 0.0), 0);
    EXPECT_TRUE(shape.flag.value);
    QXMatrix zeros{};
    EXPECT_EQ(setMatrix(lo, hi, u"Turn", zeros), 0);
    EXPECT_EQ(shape.turn.value.w, 1.0f);
    EXPECT_EQ(setQuaternion(lo, hi, u"Tint", QXQuaternion{0, 0, 0, 0}), 0);
    EXPECT_EQ(shape.tint.value.x, 5.0f);
    EXPECT_EQ(shape.tintChanges, 0) << "a value of another kind is not notified";
    // A colour (a material's DiffuseColor, say) is no Vector4.
    EXPECT_EQ(setVector4(lo, hi, u"Colour", QXVector4{0, 0, 0, 0}), 0);
    EXPECT_EQ(std::vector<float>(
                  {shape.colour.value.r, shape.colour.value.g, shape.colour.value.b, shape.colour.value.a}),
              std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
}

// A value of type id 2 holding a 64-bit integer, taken as decimal text (no core type has the id).
class Int64Value : public Component::TypeBase {
public:
    Int64Value() { typeId = 2; }
    void ToString(BasicType::String& out) override { out.Format("%lld", static_cast<long long>(value)); }
    void FromString(const char* text) override { value = std::strtoll(text, nullptr, 10); }
    bool Load(FileIO::Archive&) override { return true; }
    bool Save(FileIO::Archive&) const override { return true; }
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 8; }
    int64_t value = 0;
};

// One value of each kind whose observer puts back what it held unless told to take the new one,
// as a Port out of range or an enumeration value not listed is put back.
class RefusingShape : public Component::ComponentBase {
public:
    RefusingShape() {
        group.name = BasicType::InternString("PropertyGuarded");
        Add("Port", &port);
        Add("Speed", &speed);
        Add("Ratio", &ratio);
        Add("Flag", &flag);
        Add("Place", &place);
        Add("Tint", &tint);
        Add("Turn", &turn);
        Add("Pose", &pose);
        Add("Big", &big);
        AddPropertyGroup(&group);
        AssignNewId();
    }
    ~RefusingShape() override { group.RemoveAllProperties(); }
    uint32_t Low() const { return static_cast<uint32_t>(GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(GetId() >> 32); }
    // Whether the value holds the bytes it was last left with.
    bool Kept(const char* name) const {
        const Component::TypeBase* value = byName.at(name);
        const std::vector<unsigned char>& bytes = kept.at(value);
        return std::memcmp(value->GetValuePtr(), bytes.data(), bytes.size()) == 0;
    }

    bool taking = false;

private:
    void Add(const char* name, Component::TypeBase* value) {
        group.AddProperty(new Component::Property(name, "", "", value, 0, 0, ""));
        byName[name] = value;
        Keep(value);
        value->changed.Add(this, &Observe);
    }
    void Keep(const Component::TypeBase* value) {
        const auto* bytes = static_cast<const unsigned char*>(value->GetValuePtr());
        kept[value].assign(bytes, bytes + value->GetValueSize());
    }
    static bool Observe(void* context, Component::TypeBase* value) {
        auto* self = static_cast<RefusingShape*>(context);
        if (self->taking) {
            self->Keep(value);
        } else {
            const std::vector<unsigned char>& bytes = self->kept[value];
            std::memcpy(const_cast<void*>(value->GetValuePtr()), bytes.data(), bytes.size());
        }
        return true;
    }

    Component::PropertyGroup group;
    Component::TypeInt port;
    Component::TypeFloat speed;
    Component::TypeDouble ratio;
    Component::TypeBool flag;
    Component::TypeVector3 place;
    Component::TypeVector4 tint;
    Component::TypeQuaternion turn;
    Component::TypeMatrix pose;
    Int64Value big;
    std::map<std::string, Component::TypeBase*> byName;
    std::map<const Component::TypeBase*, std::vector<unsigned char>> kept;
};

// A setter answers 0 for a value its observers put back, as Python's SetProperty does; the value it
// already holds, written again, and a new value taken are answered 1.
TEST_F(LibraryByNameKindsTest, AValueTheObserversPutBackIsAnswered0ByEverySetter) {
    auto* setInt = BY_NAME(SetPropertyInt);
    auto* setInt64 = BY_NAME(SetPropertyInt64);
    auto* setFloat = BY_NAME(SetPropertyFloat);
    auto* setDouble = BY_NAME(SetPropertyDouble);
    auto* setBoolean = BY_NAME(SetPropertyBoolean);
    auto* setVector3 = BY_NAME(SetPropertyVector3);
    auto* setVector4 = BY_NAME(SetPropertyVector4);
    auto* setQuaternion = BY_NAME(SetPropertyQuaternion);
    auto* setMatrix = BY_NAME(SetPropertyMatrix);
    ASSERT_FALSE(HasFailure());
    RefusingShape shape;
    const uint32_t lo = shape.Low(), hi = shape.High();
    QXMatrix pose{};
    pose.m[0] = 2.0f;
    struct Row {
        const char* name;
        std::function<int32_t()> writeNew;   // a value other than the one held
        std::function<int32_t()> writeHeld;  // the value held at the start, where it is zero
    };
    const Row rows[] = {
        {"Port", [&] { return setInt(lo, hi, u"Port", 70000); }, [&] { return setInt(lo, hi, u"Port", 0); }},
        {"Big", [&] { return setInt64(lo, hi, u"Big", 5000000000LL); },
         [&] { return setInt64(lo, hi, u"Big", 0); }},
        {"Speed", [&] { return setFloat(lo, hi, u"Speed", 2.5f); },
         [&] { return setFloat(lo, hi, u"Speed", 0.0f); }},
        {"Ratio", [&] { return setDouble(lo, hi, u"Ratio", 0.25); },
         [&] { return setDouble(lo, hi, u"Ratio", 0.0); }},
        {"Flag", [&] { return setBoolean(lo, hi, u"Flag", 1); }, [&] { return setBoolean(lo, hi, u"Flag", 0); }},
        {"Place", [&] { return setVector3(lo, hi, u"Place", QXVector3{1, 2, 3}); },
         [&] { return setVector3(lo, hi, u"Place", QXVector3{0, 0, 0}); }},
        {"Tint", [&] { return setVector4(lo, hi, u"Tint", QXVector4{1, 2, 3, 4}); },
         [&] { return setVector4(lo, hi, u"Tint", QXVector4{0, 0, 0, 0}); }},
        {"Turn", [&] { return setQuaternion(lo, hi, u"Turn", QXQuaternion{0, 0, 1, 0}); }, nullptr},
        {"Pose", [&] { return setMatrix(lo, hi, u"Pose", pose); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shape.taking = false;
        EXPECT_EQ(row.writeNew(), 0) << "put back";
        EXPECT_TRUE(shape.Kept(row.name));
        if (row.writeHeld) {
            EXPECT_EQ(row.writeHeld(), 1) << "the value held, written again";
        }
        shape.taking = true;
        EXPECT_EQ(row.writeNew(), 1) << "taken";
        shape.taking = false;
        EXPECT_EQ(row.writeNew(), 1) << "the value taken, written again";
    }
}

#undef BY_NAME

}  // namespace library_by_name_kinds_test
