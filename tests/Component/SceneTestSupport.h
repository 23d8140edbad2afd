/*
 * Supplies the component classes, log capture and archive helpers with which scene tests save a
 * tree, load it again and check what was reported. SaveToBytes turns an object into its record,
 * and LoadFromBytes reads such a record through a ByteFile. RegisterTestClasses has to run before
 * a load can create the test components; NewRoot calls it, so a test that starts from NewRoot
 * needs no further setup. The two stranger classes are left unregistered, which makes their
 * records unknown to a load. LogCapture collects the resulting lines and alerts for as long as it
 * lives.
 */
#pragma once
// Small component classes, log capture and archive helpers shared by the scene tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/ComponentModule.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"

namespace SceneTest {

using namespace Tovra;
using namespace Tovra::Component;
using BasicType::InternString;

// A group with three values, declared like the engine's own groups.
class ValueGroup : public PropertyGroup {
public:
    // Each property is given the address of a member, so loading a property writes straight into
    // number, ratio or label. The values set here are the defaults that a test must change to tell
    // loaded data from untouched data.
    ValueGroup() {
        name = InternString("TestValues");
        number.value = 7;
        ratio.value = 0.5f;
        label.value.AssignText("label");
        AddProperty(new Property("Number", "", "", &number, 0, 0, ""));
        AddProperty(new Property("Ratio", "", "", &ratio, 0, 0, ""));
        AddProperty(new Property("Label", "", "", &label, 0, 0, ""));
    }
    // A destructor body runs before the members are destroyed, so the properties are dropped while
    // the values they point to still exist.
    ~ValueGroup() override { RemoveAllProperties(); }
    TypeInt number;
    TypeFloat ratio;
    TypeString label;
};

// A scene component with a bare component record, counting what its container tells it.
class ValueComponent : public ContainerComponent {
public:
    ValueComponent() {
        // The group is a member and not a separate allocation, so it lives exactly as long as the
        // component it names as owner.
        values.owner = this;
        AddPropertyGroup(&values);
    }
    bool IsKindOf(InternString n) const override {
        return n == ClassName() || ContainerComponent::IsKindOf(n);
    }
    InternString GetClassName() const override { return ClassName(); }
    // Static, so that registration and the kind checks can use the name without an object. The
    // string is built on first use, which avoids depending on the order of static initialisation.
    static InternString ClassName() {
        static const InternString name("ValueComponent");
        return name;
    }
    static bool IsKindOfClass(InternString n) {
        return n == ClassName() || ContainerComponent::IsKindOfClass(n);
    }
    static ComponentBase* Create() { return new ValueComponent; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnLoaded() override {
        ContainerComponent::OnLoaded();
        ++loads;
    }
    bool AfterLoad(uint64_t offset) override {
        // Keeps every offset in call order; tests look at the last one to learn whether ids were
        // shifted by the load.
        afterLoadOffsets.push_back(offset);
        return false;
    }
    ValueGroup values;
    int enables = 0;
    int disables = 0;
    int loads = 0;
    std::vector<uint64_t> afterLoadOffsets;
};

// A component held in a fixed slot, one per container (as the scene's standard components are).
template <int Slot>
class SlotComponent : public ContainerComponent {
public:
    SlotComponent() {
        // The template argument becomes the index for GetComponentBySlot: SlotComponent<1> is
        // found in slot 1.
        slotIndex = Slot;
        allowMultiple = false;
    }
    static InternString ClassName() {
        // Chosen at compile time from Slot. Any value other than 0, 1 or 2 falls through to
        // "Light".
        static const InternString name(Slot == 0   ? "TransformGroup"
                                       : Slot == 1 ? "World"
                                       : Slot == 2 ? "Camera"
                                                   : "Light");
        return name;
    }
    bool IsKindOf(InternString n) const override { return IsKindOfClass(n); }
    InternString GetClassName() const override { return ClassName(); }
    static bool IsKindOfClass(InternString n) {
        return n == ClassName() || ContainerComponent::IsKindOfClass(n);
    }
    static ComponentBase* Create() { return new SlotComponent; }
};
typedef SlotComponent<0> TestTransformGroup;
typedef SlotComponent<1> TestWorld;

// A component of a class only one per container may hold while enabled.
class UniqueComponent : public ContainerComponent {
public:
    UniqueComponent() { allowMultiple = false; }
    static InternString ClassName() {
        static const InternString name("UniqueComponent");
        return name;
    }
    bool IsKindOf(InternString n) const override { return IsKindOfClass(n); }
    InternString GetClassName() const override { return ClassName(); }
    static bool IsKindOfClass(InternString n) {
        return n == ClassName() || ContainerComponent::IsKindOfClass(n);
    }
    static ComponentBase* Create() { return new UniqueComponent; }
};

// Components whose class the registry does not know: one writes a bare component record, the
// other its own version and a field around it, as derived scene classes do.
class BareStranger : public ContainerComponent {
public:
    InternString GetClassName() const override {
        static const InternString name("BareStranger");
        return name;
    }
};

class RichStranger : public ContainerComponent {
public:
    InternString GetClassName() const override {
        static const InternString name("RichStranger");
        return name;
    }
    bool Save(FileIO::Archive& ar) override {
        // Two bytes stand before the component record, so a reader that expects a bare record
        // starts at the wrong place.
        ArchiveFields::WriteU16(ar, 1);
        ContainerComponent::Save(ar);
        // These fields follow the component record without a stored length, so a reader that does
        // not know the class cannot tell how far to skip.
        ArchiveFields::WriteI32(ar, 12345);
        ArchiveFields::WriteText(ar, "own field");
        return true;
    }
};

inline void RegisterTestClasses() {
    static bool done = false;
    // Later calls return at once, so each class is registered a single time per process however
    // many roots are made.
    if (done) {
        return;
    }
    done = true;
    RegisterComponentModule();
    auto* registry = RuntimeClass::RuntimeContext::Instance();
    const InternString category("Test");
    // Pairs the class name found in a file with the function that makes the object and the one
    // that answers kind checks for the class.
    registry->RegisterConstructor(ValueComponent::ClassName(), &ValueComponent::Create,
                                  &ValueComponent::IsKindOfClass, category);
    registry->RegisterConstructor(TestTransformGroup::ClassName(), &TestTransformGroup::Create,
                                  &TestTransformGroup::IsKindOfClass, category);
    registry->RegisterConstructor(TestWorld::ClassName(), &TestWorld::Create, &TestWorld::IsKindOfClass,
                                  category);
    registry->RegisterConstructor(UniqueComponent::ClassName(), &UniqueComponent::Create,
                                  &UniqueComponent::IsKindOfClass, category);
}

// Collects log lines and alerts while it lives.
class LogCapture : public Debugger::LoggerHandler, public Debugger::AlertHandler {
public:
    LogCapture() {
        // Sets all 32 bits so that no kind of line is filtered out; the mask is left that way when
        // the capture ends.
        Debugger::LogMask = 0xFFFFFFFFu;
        Debugger::Debugger::Instance()->AddLoggerHandler(this);
        // Read before this object installs itself, or the destructor would put back a pointer to
        // the object being destroyed. Nested captures have to end in reverse order for the same
        // reason.
        previousAlert = Debugger::Debugger::Instance()->GetAlertHandler();
        Debugger::Debugger::Instance()->SetAlertHandler(this);
    }
    ~LogCapture() override {
        Debugger::Debugger::Instance()->RemoveLoggerHandler(this);
        Debugger::Debugger::Instance()->SetAlertHandler(previousAlert);
    }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        // Stores a copy as std::string, so the caller's buffer need not outlive the call.
        lines.push_back(line);
        return true;
    }
    int32_t HandleAlert(Debugger::Debugger*, const char* message, int32_t) override {
        alerts.push_back(message);
        return 0;
    }
    int CountLines(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) {
            // Counts lines that contain the text, at most once per line, so a part of a message is
            // enough.
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    int CountAlerts(const std::string& text) const {
        int n = 0;
        for (const auto& alert : alerts) {
            // The whole alert has to be equal; a part of it counts as 0.
            n += alert == text ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;
    std::vector<std::string> alerts;

private:
    Debugger::AlertHandler* previousAlert = nullptr;
};

// The record of an object as bytes.
inline std::vector<uint8_t> SaveToBytes(FileIO::ArchiveTarget& object) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    object.Save(ar);
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    // Writing left the position at the end, so without the rewind the read below would get
    // nothing.
    memory.Rewind();
    // An object that wrote nothing gives an empty vector, and the read is left out.
    if (!bytes.empty()) {
        memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    return bytes;
}

// A read-only file over a byte vector: cheaper than a MemFile's large blocks in loops.
class ByteFile : public FileIO::FileBase {
public:
    // Keeps a reference and copies nothing, so the vector must outlive the file and must not
    // change during a load.
    explicit ByteFile(const std::vector<uint8_t>& source) : bytes(source) {}
    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = static_cast<int64_t>(bytes.size()); }
    void Rewind() override { position = 0; }
    int64_t Seek(int64_t offset, int whence) override {
        position = FileIO::SeekWithin(position, static_cast<int64_t>(bytes.size()), offset, whence);
        return position;
    }
    int64_t GetSize() override { return static_cast<int64_t>(bytes.size()); }
    int32_t Read(void* buffer, int32_t count) override {
        const int64_t left = static_cast<int64_t>(bytes.size()) - position;
        // Cuts the request to what is left: with 10 bytes, position 8 and count 4, it reads 2 and
        // moves to 10, and the next read returns 0. A negative count reads nothing.
        const int32_t n = count < 0 ? 0 : static_cast<int32_t>(count < left ? count : left);
        if (n > 0) {
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
        }
        position += n;
        return n;
    }

private:
    const std::vector<uint8_t>& bytes;
    int64_t position = 0;
};

// Loads bytes into the object through an archive over them.
inline bool LoadFromBytes(FileIO::ArchiveTarget& object, const std::vector<uint8_t>& bytes,
                          int64_t idOffset = 0) {
    ByteFile memory(bytes);
    FileIO::Archive ar(&memory);
    // Set before Load, because ids are read during it. The default 0 applies no shift.
    ar.SetIdOffset(idOffset);
    return object.Load(ar);
}

// A root container as the world renderer keeps one: its root is itself.
inline Container* NewRoot() {
    RegisterTestClasses();
    Container* root = new Container;
    // A new container has to be told that it is its own root. The caller owns the result; tests
    // put it in a unique_ptr.
    root->SetRootContainer(root);
    return root;
}

// The child is attached before it is renamed. It belongs to the parent, so the returned pointer
// must not be deleted by the caller.
inline Container* AddNamedChild(Container* parent, const char* name) {
    Container* child = parent->CreateChild(InternString("Container"));
    child->Rename(name);
    return child;
}

}  // namespace SceneTest
