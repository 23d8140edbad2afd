// Binding the engine's functions into the compiled script library, and the ComponentBase and
// ComponentArchivable functions that the library calls.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Component/ComponentTestSupport.h"
#include "Component/ComponentArchivable.h"
#include "Component/ComponentBase.h"
#include "Component/MessageDelivery.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "LibraryTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/CallbackSet.h"
#include "foundation/WideString.h"
#include "script/ComponentBaseApi.h"
#include "script/ContainerApi.h"
#include "script/CoreLibraryApi.h"
#include "script/QXInterface.h"
#include "support/FreshProcess.h"

namespace {

using ScriptLibraryTest::LibraryLog;
using ScriptLibraryTest::LibraryProject;
using Tovra::Script::ScriptInterfaceLibrary;

// A value of type id 2 holding a 64-bit integer.
class BindingInt64Value : public Tovra::Component::TypeBase {
public:
    // The accessors go by the type id, so the Int64 functions reach this value while the int and
    // float ones answer 0 for it.
    BindingInt64Value() { typeId = 2; }
    void ToString(Tovra::BasicType::String& out) override {
        // The cast matches %lld on platforms where int64_t is a long.
        out.Format("%lld", static_cast<long long>(value));
    }
    // strtoll reads the leading number: text without digits gives 0, and a number out of range
    // stops at the nearest limit.
    void FromString(const char* text) override { value = std::strtoll(text, nullptr, 10); }
    // Loading and saving report success without touching the archive; these tests do not need the
    // value stored.
    bool Load(Tovra::FileIO::Archive&) override { return true; }
    bool Save(Tovra::FileIO::Archive&) const override { return true; }
    // Pointer and size describe the same 8 bytes and have to change together.
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 8; }
    int64_t value = 0;
};

// Two groups sharing the name "Speed", and one value of every kind the accessors tell apart.
class BindingShape : public Tovra::Component::ComponentBase {
public:
    // The groups are added after they are filled, first before second. That order decides which
    // "Speed" the getter answers with.
    BindingShape() {
        first.name = Tovra::BasicType::InternString("PropertyFirst");
        second.name = Tovra::BasicType::InternString("PropertySecond");
        Add(first, "Speed", &speed);
        Add(first, "Label", &label);
        Add(first, "Layer", &layer);
        Add(first, "Bits", &bits);
        Add(first, "Range", &range);
        Add(first, "Tint", &tint);
        Add(first, "Position", &position);
        Add(first, "Big", &big);
        Add(first, "Count", &count);
        Add(second, "Speed", &otherSpeed);
        AddPropertyGroup(&first);
        AddPropertyGroup(&second);
        // The observer receives this object back as its context, which lets a static function
        // reach the counter.
        position.changed.Add(this, &CountPositionChange);
        // The functions under test find an object by its id, so the shape needs one before the
        // first call.
        AssignNewId();
    }
    // The properties point at value members of this object, so they go while those members still
    // exist.
    ~BindingShape() override {
        first.RemoveAllProperties();
        second.RemoveAllProperties();
    }
    // A plain function for the observer list. It counts each notice, also one for an unchanged
    // value.
    static bool CountPositionChange(void* context, Tovra::Component::TypeBase*) {
        ++static_cast<BindingShape*>(context)->positionChanges;
        return true;
    }
    // The library passes a 64-bit id as two 32-bit halves. An id of 0x500000007 gives Low 7 and
    // High 5.
    uint32_t Low() const { return static_cast<uint32_t>(GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(GetId() >> 32); }

    Tovra::Component::PropertyGroup first;
    Tovra::Component::PropertyGroup second;
    Tovra::Component::TypeFloat speed;
    Tovra::Component::TypeFloat otherSpeed;
    Tovra::Component::TypeString label;
    Tovra::Component::TypeLayer layer;
    Tovra::Component::TypeBitMask bits;
    Tovra::Component::TypeRange range;
    Tovra::Component::TypeColor tint;
    Tovra::Component::TypeVector3 position;
    BindingInt64Value big;
    Tovra::Component::TypeInt count;
    int positionChanges = 0;

private:
    // The property is made on the heap and handed to the group, while the value stays a member of
    // the shape. All of them use key 0.
    static void Add(Tovra::Component::PropertyGroup& group, const char* name,
                    Tovra::Component::TypeBase* value) {
        group.AddProperty(new Tovra::Component::Property(name, "", "", value, 0, 0, ""));
    }
};

// A conversion may have no text, and building a std::string from null is undefined, so that case
// becomes an empty string.
std::string BindingText(const char16_t* text) {
    return Tovra::BasicType::MakeUtf8StringFromWide(text).GetText() != nullptr
               ? std::string(Tovra::BasicType::MakeUtf8StringFromWide(text).GetText())
               : std::string();
}

// The library's variable of that name, through a second handle on the loaded library.
void* BoundVariable(const std::string& file, const char* name) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process. Without it a
    // wrong path or a missing load would be hidden by loading the library here.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    void* variable = dlsym(handle, name);
    // dlsym gives the address of the variable, and the variable holds the function pointer. The
    // result is null when the library is not loaded, the name is not exported or nothing has been
    // bound.
    void* value = variable != nullptr ? *static_cast<void**>(variable) : nullptr;
    // Gives back the reference that dlopen added, so that this look does not keep the library
    // loaded.
    dlclose(handle);
    return value;
}

// The name must be one that the library exports, since the variable is written directly.
void ClearBoundVariable(const std::string& file, const char* name) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(handle, nullptr);
    *static_cast<void**>(dlsym(handle, name)) = nullptr;
    dlclose(handle);
}

}  // namespace

// The map set and the loaded library are the process's: a test that registers the whole engine
// fills the set with every class's map, so each case here starts afresh with the core entries only.
TEST(LibraryBindingTest, CoreEntriesRegisterOnceInTheirOrder) {
    TestSupport::InFreshProcess([] {
        Tovra::Script::QXInterface::RegisterCoreEntries();
        // The second call must add nothing, so the set holds 4 maps and not 8.
        Tovra::Script::QXInterface::RegisterCoreEntries();
        const auto& maps = Tovra::Script::QXInterface::MapSet().functions;
        // ASSERT, because the lines below index up to 3.
        ASSERT_EQ(maps.count, 4);
        EXPECT_EQ(maps[0], &Tovra::Script::QXInterface::MapComponentArchivable);
        EXPECT_EQ(maps[1], &Tovra::Script::QXInterface::MapComponentBase);
        EXPECT_EQ(maps[2], &Tovra::Script::QXInterface::MapContainer);
        EXPECT_EQ(maps[3], &Tovra::Script::QXInterface::MapContainerComponent);
        // The generator also stays single after two registrations.
        EXPECT_EQ(Tovra::Script::QXInterface::GeneratorSet().functions.count, 1);
    });
}

// This library exports one of the engine's variables, so a name that cannot be found must not stop
// the binding of the others.
TEST(LibraryBindingTest, OneExportedVariableIsSetAndEveryOtherNameLogged) {
    TestSupport::InFreshProcess([] {
        LibraryProject project("floatonly");
        Tovra::Script::QXInterface::RegisterCoreEntries();
        // Binding happens during the load, so the log has to be listening before it.
        LibraryLog log;
        ASSERT_TRUE(ScriptInterfaceLibrary::Instance().Load(true));
        const char* const name = "ENG_CAPI_ComponentBase_GetPropertyFloat";
        // The exported variable now holds the address of the engine's own function.
        EXPECT_EQ(BoundVariable(project.LibraryFile(), name),
                  reinterpret_cast<void*>(&ENG_CAPI_ComponentBase_GetPropertyFloat));
        // The four core maps hold 65 names: one is set and the other 64 are logged.
        EXPECT_EQ(log.Count("QX_INTERFACE_MAP_VAR Failed func="), 64);
        EXPECT_EQ(
            log.Count(
                "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_ComponentArchivablePropertyInstance_GetEnabled"),
            1);
        // This name belongs to the container component functions and the one above to the
        // archivable ones, so the binding went on past the first map.
        EXPECT_EQ(log.Count("QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_ContainerComponent_GetOwnerContainer"),
                  1);
        EXPECT_EQ(log.Count(std::string("func=") + name), 0);

        // Binding again writes the variables again.
        ClearBoundVariable(project.LibraryFile(), name);
        Tovra::Script::QXInterface::BindLibrary(ScriptInterfaceLibrary::Instance().module);
        EXPECT_EQ(BoundVariable(project.LibraryFile(), name),
                  reinterpret_cast<void*>(&ENG_CAPI_ComponentBase_GetPropertyFloat));
        // The second pass logs its 64 misses again, which makes 128.
        EXPECT_EQ(log.Count("QX_INTERFACE_MAP_VAR Failed func="), 128);
    });
}

// The library is bound as it loads, also by a load that does not ask for it (its start and its class
// constructors may call the engine); later loads with bind do not bind it again.
TEST(LibraryBindingTest, ALoadBindsTheLibraryOnceAndLaterLoadsWithBindLeaveIt) {
    // One load without binding, then two with it, all on the same loader.
    TestSupport::InFreshProcess([] {
        LibraryProject project("full");
        Tovra::Script::QXInterface::RegisterCoreEntries();
        LibraryLog log;
        ScriptInterfaceLibrary& loader = ScriptInterfaceLibrary::Instance();
        ASSERT_TRUE(loader.Load(false));
        // Already bound, although the load passed false.
        EXPECT_TRUE(loader.IsBound());
        EXPECT_EQ(BoundVariable(project.LibraryFile(), "ENG_CAPI_Container_IsValidContainer"),
                  reinterpret_cast<void*>(&ENG_CAPI_Container_IsValidContainer));
        ASSERT_TRUE(loader.Load(true));
        ASSERT_TRUE(loader.Load(true));
        EXPECT_EQ(BoundVariable(project.LibraryFile(), "ENG_CAPI_Container_IsValidContainer"),
                  reinterpret_cast<void*>(&ENG_CAPI_Container_IsValidContainer));
        EXPECT_EQ(
            BoundVariable(project.LibraryFile(), "ENG_CAPI_ComponentArchivablePropertyInstance_GetName"),
            reinterpret_cast<void*>(&ENG_CAPI_ComponentArchivablePropertyInstance_GetName));
        // The library exports 8 of the 65 names, so one binding logs 57 misses. A second would
        // raise the count to 114.
        EXPECT_EQ(log.Count("QX_INTERFACE_MAP_VAR Failed func="), 65 - 8);
        // The later loads do not start the library again either.
        EXPECT_EQ(project.Journal(), (std::vector<std::string>{"MirrowBegin"}));
        EXPECT_STREQ(loader.path.ToAliasText().GetText(), "$project/Script/Project.dll");
    });
}

// The getter answers with the first group that has the name, while the setter writes to each match
// and answers how many it wrote.
TEST(LibraryPropertyByNameTest, FloatOfOneNameInTwoGroups) {
    BindingShape shape;
    shape.speed.value = 1.0f;
    shape.otherSpeed.value = 2.0f;
    EXPECT_EQ(ENG_CAPI_ComponentBase_GetPropertyFloat(shape.Low(), shape.High(), u"Speed"), 1.0f);
    // Both groups have a "Speed", so the answer is 2 and both values become 7.5.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyFloat(shape.Low(), shape.High(), u"Speed", 7.5f), 2);
    EXPECT_EQ(shape.speed.value, 7.5f);
    EXPECT_EQ(shape.otherSpeed.value, 7.5f);
    shape.otherSpeed.value = 3.0f;
    // Only the second group's value was changed to 3, and the getter still gives the first group's
    // 7.5.
    EXPECT_EQ(ENG_CAPI_ComponentBase_GetPropertyFloat(shape.Low(), shape.High(), u"Speed"), 7.5f);
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyFloat(shape.Low(), shape.High(), u"Nothing", 1.0f), 0);
    // An id of 0 finds no object, which counts as nothing written, like the unknown name above.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyFloat(0, 0, u"Speed", 1.0f), 0);
}

// A value is reached only through the accessor for its own type id; a related type is not
// converted.
TEST(LibraryPropertyByNameTest, ScalarAccessorsTakeOnlyTheirExactTypeId) {
    BindingShape shape;
    shape.label.value = "text";
    shape.layer.value = 5;
    shape.bits.value = 6;
    // Range stores a float, yet the float getter must answer 0 for it, because its type id is not
    // that of a float. Layer and Bits play the same part for the int getter.
    shape.range.value = 0.5f;
    // Too large for 32 bits, so a value cut short on its way would be noticed.
    shape.big.value = 1234567890123LL;
    shape.count.value = 9;
    const uint32_t lo = shape.Low();
    const uint32_t hi = shape.High();
    // A text property keeps its text, and the setter answers that it wrote nothing.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyInt(lo, hi, u"Label", 3), 0);
    EXPECT_STREQ(shape.label.value.GetText(), "text");
    // One row holds what each of the three getters must answer; 0 means that the type did not
    // match.
    struct Case {
        const char16_t* name;
        int32_t asInt;
        float asFloat;
        int64_t asInt64;
    } cases[] = {
        {u"Label", 0, 0.0f, 0}, {u"Layer", 0, 0.0f, 0}, {u"Bits", 0, 0.0f, 0},
        {u"Range", 0, 0.0f, 0}, {u"Count", 9, 0.0f, 0}, {u"Big", 0, 0.0f, 1234567890123LL},
        {u"Speed", 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ENG_CAPI_ComponentBase_GetPropertyInt(lo, hi, c.name), c.asInt) << BindingText(c.name);
        // Speed is the one real float in the table, so its float answer is not a fallback and is
        // left out here. The comparison goes through a string, since comparing the pointers would
        // compare addresses.
        if (c.name != std::u16string(u"Speed")) {
            EXPECT_EQ(ENG_CAPI_ComponentBase_GetPropertyFloat(lo, hi, c.name), c.asFloat)
                << BindingText(c.name);
        }
        EXPECT_EQ(ENG_CAPI_ComponentBase_GetPropertyInt64(lo, hi, c.name), c.asInt64) << BindingText(c.name);
    }
    // One property written. The same setter on the int property below answers 0 and leaves its 9
    // in place.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyInt64(lo, hi, u"Big", -42), 1);
    EXPECT_EQ(shape.big.value, -42);
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyInt64(lo, hi, u"Count", 5), 0);
    EXPECT_EQ(shape.count.value, 9);
}

// Each record type has its own fallback for a missing name or another type, and the fallbacks are
// not all zero.
TEST(LibraryPropertyByNameTest, RecordAccessorsAndTheirFallbacks) {
    BindingShape shape;
    shape.tint.value = Tovra::Math3D::Color(0.25f, 0.5f, 0.75f, 1.0f);
    const uint32_t lo = shape.Low();
    const uint32_t hi = shape.High();
    const QXVector3 colour = ENG_CAPI_ComponentBase_GetPropertyVector3(lo, hi, u"Tint");
    // The vector getter does not pass on the first three parts of the colour, 0.25, 0.5 and 0.75.
    // It answers its zero fallback.
    EXPECT_EQ(std::vector<float>({colour.x, colour.y, colour.z}), std::vector<float>({0, 0, 0}));
    const QXMatrix missing = ENG_CAPI_ComponentBase_GetPropertyMatrix(lo, hi, u"Nothing");
    const Tovra::Math3D::Matrix identity;
    // An unknown name gives the identity matrix, compared over all sixteen elements.
    EXPECT_EQ(std::vector<float>(missing.m, missing.m + 16), std::vector<float>(identity.m, identity.m + 16));
    const QXQuaternion none = ENG_CAPI_ComponentBase_GetPropertyQuaternion(lo, hi, u"Position");
    // The quaternion fallback is four zeros, not the identity rotation, whose w would be 1.
    EXPECT_EQ(std::vector<float>({none.x, none.y, none.z, none.w}), std::vector<float>({0, 0, 0, 0}));

    // The write is counted once and the observer is told once.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyVector3(lo, hi, u"Position", QXVector3{1, 2, 3}), 1);
    EXPECT_EQ(shape.positionChanges, 1);
    // The same value again still tells the observers.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyVector3(lo, hi, u"Position", QXVector3{1, 2, 3}), 1);
    EXPECT_EQ(shape.positionChanges, 2);
    const QXVector3 read = ENG_CAPI_ComponentBase_GetPropertyVector3(lo, hi, u"Position");
    EXPECT_EQ(std::vector<float>({read.x, read.y, read.z}), std::vector<float>({1, 2, 3}));
    // A colour is no Vector3: left alone, not counted.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyVector3(lo, hi, u"Tint", QXVector3{9, 9, 9}), 0);
    EXPECT_EQ(shape.tint.value.r, 0.25f);
}

// Messages wait in a queue shared by the process until Deliver runs, so they can still be
// withdrawn after posting.
TEST(LibraryComponentFunctionTest, CancelMessageRemovesEveryQueuedOneOfThatName) {
    ComponentTest::FakeClock clock;
    Tovra::Component::MessageDelivery& delivery = Tovra::Component::MessageDelivery::Instance();
    // The delivery object outlives this test, while the clock is a local. It must therefore be
    // taken out again before the test ends.
    delivery.SetClock(&clock);
    struct Recorder : Tovra::Component::ComponentBase {
        Recorder() { AssignNewId(); }
        // Notes the name of each message that arrives, which is how the test sees what was left in
        // the queue.
        int32_t OnMessage(const char* name, const uint8_t*, int32_t) override {
            names.push_back(name);
            return 0;
        }
        std::vector<std::string> names;
    } target;
    const uint32_t lo = static_cast<uint32_t>(target.GetId());
    const uint32_t hi = static_cast<uint32_t>(target.GetId() >> 32);
    const Tovra::Math3D::Vector4 zero;
    ENG_CAPI_ComponentBase_PostMessage(lo, hi, u"Tick", 1, zero, zero);
    ENG_CAPI_ComponentBase_PostMessage(lo, hi, u"Tick", 2, zero, zero);
    ENG_CAPI_ComponentBase_PostMessage(lo, hi, u"Tock", 3, zero, zero);
    // Two "Tick" messages are removed, but the answer is 1: it says that something was removed,
    // not how many.
    EXPECT_EQ(ENG_CAPI_ComponentBase_CancelMessage(lo, hi, u"Tick"), 1);
    // The 0 proves that the call before took both.
    EXPECT_EQ(ENG_CAPI_ComponentBase_CancelMessage(lo, hi, u"Tick"), 0);
    // Names are matched with their case, so "tock" leaves "Tock" in the queue.
    EXPECT_EQ(ENG_CAPI_ComponentBase_CancelMessage(lo, hi, u"tock"), 0);
    delivery.Deliver();
    EXPECT_EQ(target.names, (std::vector<std::string>{"Tock"}));
    EXPECT_EQ(ENG_CAPI_ComponentBase_CancelMessage(0, 0, u"Tock"), 0);
    delivery.SetClock(nullptr);
}

// Calls the functions first on an object of the right class, then on one that exists but is of
// another class.
TEST(LibraryComponentFunctionTest, ClassQuestionsAndInstanceAccessors) {
    Tovra::Component::ComponentArchivable archivable;
    archivable.AssignNewId();
    const uint32_t lo = static_cast<uint32_t>(archivable.GetId());
    const uint32_t hi = static_cast<uint32_t>(archivable.GetId() >> 32);
    EXPECT_EQ(BindingText(ENG_CAPI_ComponentBase_LeafClassName(lo, hi)), "ComponentArchivable");
    EXPECT_EQ(BindingText(ENG_CAPI_ComponentBase_LeafClassName(0, 0)), "");
    // KindOf also accepts a base class of the object, while LeafClassName gives only its own
    // class.
    EXPECT_EQ(ENG_CAPI_ComponentBase_KindOf(lo, hi, u"ComponentBase"), 1);
    EXPECT_EQ(ENG_CAPI_ComponentBase_KindOf(lo, hi, u"Container"), 0);

    // Crosses two encodings: the single UTF-16 unit 00EF is stored as the UTF-8 bytes C3 AF and
    // comes back as the same letter.
    ENG_CAPI_ComponentArchivablePropertyInstance_SetName(lo, hi, u"Na\u00efve");
    EXPECT_STREQ(archivable.GetName().GetText(), "Na\xC3\xAFve");
    EXPECT_EQ(BindingText(ENG_CAPI_ComponentArchivablePropertyInstance_GetName(lo, hi)), "Na\xC3\xAFve");
    // The setter takes an int, but 7 reads back as 1. Layer below keeps its number.
    ENG_CAPI_ComponentArchivablePropertyInstance_SetEnabled(lo, hi, 7);
    EXPECT_EQ(ENG_CAPI_ComponentArchivablePropertyInstance_GetEnabled(lo, hi), 1);
    ENG_CAPI_ComponentArchivablePropertyInstance_SetShow(lo, hi, 0);
    EXPECT_EQ(ENG_CAPI_ComponentArchivablePropertyInstance_GetShow(lo, hi), 0);
    ENG_CAPI_ComponentArchivablePropertyInstance_SetLayer(lo, hi, 12);
    EXPECT_EQ(ENG_CAPI_ComponentArchivablePropertyInstance_GetLayer(lo, hi), 12);

    // This shape derives directly from ComponentBase. The lookup finds it by id but cannot use it
    // as a ComponentArchivable.
    BindingShape plain;
    LibraryLog log;
    EXPECT_EQ(BindingText(ENG_CAPI_ComponentArchivablePropertyInstance_GetName(plain.Low(), plain.High())),
              "");
    // The setter logs and returns, so a wrong class in a script costs one log line per call.
    ENG_CAPI_ComponentArchivablePropertyInstance_SetLocked(plain.Low(), plain.High(), 1);
    // Each line carries the whole 64-bit id, not its halves, and the name of the function that was
    // called.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Script Lookup Errror COMPONENT_CLASSNAME (" + std::to_string(plain.GetId()) +
                                 ") in Engine_PropertyInstance_GetName",
                             "Script Lookup Errror COMPONENT_CLASSNAME (" + std::to_string(plain.GetId()) +
                                 ") in Engine_PropertyInstance_SetLocked"}));
}
