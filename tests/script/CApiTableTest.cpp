// Every accessor row of every declaration list, walked through a compiled library: the table library
// declares a variable per row, the engine binds it, and each row's setter is called through its
// variable with a value of its own. The value is then read by the property's name through the
// component's property groups (as scenes and Python reach it), so a row bound to another member of
// the same type, or a map that fills a variable with another row's function, shows as a mismatch.
// Array groups are walked at every 1-based index, which must reach the group of that place.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/PropertyInstance.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "LibraryTestSupport.h"
#include "RampAnimation.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/Fbx/PropertyFbxAnimation.h"
#include "Object/Fbx/PropertyFbxAnimationList.h"
#include "Object/Fbx/PropertyFbxFile.h"
#include "Object/Fbx/PropertyFbxNodeMesh.h"
#include "Object/PropertyRigidMesh.h"
#include "Object/PropertyShapes.h"
#include "Object/Sound/PropertyListener.h"
#include "Object/Sound/PropertySound.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "Scene/PropertyTransform.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiLabelPropertyUI.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiProgressBar.h"
#include "Sources/GuiTexturePropertyUI.h"
#include "Sources/GuiWidgetPropertyUI.h"
#include "Sources/ParticleSystem/EFxParticleSystemProperty.h"
#include "app/RegisterEngine.h"
#include "foundation/String.h"
#include "fixtures/qxlibrary/QXTableRecords.h"
#include "foundation/WideString.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "script/PropertyScript.h"
#include "script/QXApiDeviceBodies.h"
#include "script/QXApiModelBodies.h"
#include "script/QXInterface.h"
#include "script/QXInterfaceApi.h"
#include "script/ScriptInterfaceLibrary.h"
#include "script/ScriptModule.h"

namespace capi_table_test {

using Tovra::BasicType::InternString;
using Tovra::Component::ComponentBase;
using Tovra::Component::Property;
using Tovra::Component::PropertyGroup;
using Tovra::Component::TypeBase;

// The records the table library exchanges.
using TableValue = QxTableValue;
using TableRow = QxTableRow;
using RowsFunction = const TableRow* (*)(int32_t* count);

// The rows as this test reads them from the lists, apart from the library's own table.
struct DeclaredRow {
    std::string className;
    std::string group;
    std::string property;
};
std::vector<DeclaredRow> DeclaredAccessorRows() {
    return {
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) {#Class, #Group, #Property},
#include "script/QXApiLists.inc"
    };
}

// Each declared group's name in the property system, from a temporary of its type as the
// interface generators make them.
std::map<std::string, std::string> DeclaredGroupNames() {
    std::map<std::string, std::string> names;
#define QX_GROUP(Class, Group, Short, Shape, Count, Folder, NameSpace, ...) \
    {                                                                       \
        __VA_ARGS__ temporary;                                              \
        names[#Class "/" #Group] = temporary.name.GetText();                \
    }
#include "script/QXApiLists.inc"
    return names;
}

std::string Utf8Of(const char16_t* text) {
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(text);
    return utf8.GetText() != nullptr ? utf8.GetText() : "";
}

std::string TextOf(TypeBase* value) {
    Tovra::BasicType::String text;
    value->ToString(text);
    return text.GetText() != nullptr ? text.GetText() : "";
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", v);
    return text;
}

std::string Floats(const float* f, int n) {
    std::string out = "(";
    for (int k = 0; k < n; ++k)
        out += (k > 0 ? "," : "") + Number(f[k]);
    return out + ")";
}

int FloatCount(const std::string& kind) {
    if (kind == "Float")
        return 1;
    if (kind == "Vector2")
        return 2;
    if (kind == "Vector3")
        return 3;
    return 4;
}

bool IsTextKind(const std::string& kind) {
    return kind == "Text" || kind == "WideText";
}

// A value of the row's kind as text, from the library's record.
std::string ShowRecord(const std::string& kind, const TableValue& v) {
    if (kind == "Int" || kind == "Bool")
        return std::to_string(v.i);
    if (IsTextKind(kind))
        return "\"" + Utf8Of(v.text) + "\"";
    return Floats(v.f, FloatCount(kind));
}

// The property's value in the same form, read from the value object by its type; "<kind?>" when
// the value is not of the row's kind.
std::string ShowNamed(const std::string& kind, TypeBase* value) {
    using namespace Tovra::Component;
    if (kind == "Int") {
        auto* typed = dynamic_cast<TypeInt*>(value);
        return typed != nullptr ? std::to_string(typed->value) : "<not an int>";
    }
    if (kind == "Bool") {
        auto* typed = dynamic_cast<TypeBool*>(value);
        return typed != nullptr ? std::to_string(typed->value ? 1 : 0) : "<not a bool>";
    }
    if (kind == "Float") {
        auto* typed = dynamic_cast<TypeFloat*>(value);
        return typed != nullptr ? Floats(&typed->value, 1) : "<not a float>";
    }
    if (kind == "Vector2") {
        auto* typed = dynamic_cast<TypeVector2*>(value);
        return typed != nullptr ? Floats(&typed->value.x, 2) : "<not a Vector2>";
    }
    if (kind == "Vector3") {
        auto* typed = dynamic_cast<TypeVector3*>(value);
        return typed != nullptr ? Floats(&typed->value.x, 3) : "<not a Vector3>";
    }
    if (kind == "Vector4") {
        auto* typed = dynamic_cast<TypeVector4*>(value);
        return typed != nullptr ? Floats(&typed->value.x, 4) : "<not a Vector4>";
    }
    if (kind == "Quaternion") {
        auto* typed = dynamic_cast<TypeQuaternion*>(value);
        if (typed == nullptr)
            return "<not a Quaternion>";
        const float f[4] = {typed->value.x, typed->value.y, typed->value.z, typed->value.w};
        return Floats(f, 4);
    }
    if (kind == "Color") {
        auto* typed = dynamic_cast<TypeColor*>(value);
        if (typed == nullptr)
            return "<not a Color>";
        const float f[4] = {typed->value.r, typed->value.g, typed->value.b, typed->value.a};
        return Floats(f, 4);
    }
    if (kind == "WideText") {
        auto* typed = dynamic_cast<TypeWideString*>(value);
        return typed != nullptr ? "\"" + Utf8Of(typed->value.GetText()) + "\"" : "<not a wide string>";
    }
    return "\"" + TextOf(value) + "\"";
}

// The group's property of that name and key, found by name as a scene load or Python finds it.
Property* NamedProperty(PropertyGroup* group, const std::string& name, int key) {
    for (int i = 0; group != nullptr && i < group->GetPropertyCount(); ++i) {
        Property* property = group->GetProperty(i);
        if (property->name.GetText() != nullptr && name == property->name.GetText() && property->key == key)
            return property;
    }
    return nullptr;
}

// The groups of the component with that name, in the component's order.
std::vector<PropertyGroup*> GroupsNamed(ComponentBase* component, const std::string& name) {
    std::vector<PropertyGroup*> found;
    for (int i = 0; i < component->GetPropertyGroupCount(); ++i) {
        PropertyGroup* group = component->GetPropertyGroup(i);
        if (group != nullptr && group->name.GetText() != nullptr && name == group->name.GetText())
            found.push_back(group);
    }
    return found;
}

void Restore(TypeBase* value, const std::string& text) {
    value->FromString(text.c_str());
    value->changed.Invoke(value);
}

class CApiTableTest : public FbxSceneTest::ModelSceneTest {
protected:
    void SetUp() override {
        ModelSceneTest::SetUp();
        Tovra::Gui::EGuiModuleInit();
        Tovra::Tool::RegisterEngine();
        Tovra::Animation::AnimationResourceLoader::Install();
        Tovra::Script::QXInterface::RegisterCoreEntries();
        Tovra::Script::AppendGuiInterfaceEntries();
        project.reset(new ScriptLibraryTest::LibraryProject("table"));
        ASSERT_TRUE(Tovra::Script::ScriptInterfaceLibrary::Instance().Load(true));
        // The GUI's maps join the set once per process, when the GUI module first starts, and a
        // test of this program takes them out again: they run here as binding runs them.
        namespace QX = Tovra::Script::QXInterface;
        for (void (*map)() : {&QX::MapEGuiProgressBar, &QX::MapEGuiTexture, &QX::MapEGuiLabel,
                              &QX::MapEGuiWidget, &QX::MapEFxParticleSystem, &QX::MapEGuiButton})
            map();
        handle = dlopen(project->LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        rowsOf = reinterpret_cast<RowsFunction>(dlsym(handle, "QxTable_Rows"));
        ASSERT_NE(rowsOf, nullptr);
        MakeComponents();
    }
    void TearDown() override {
        if (handle != nullptr)
            dlclose(handle);
        project.reset();
        ModelSceneTest::TearDown();
    }

    // One component of each class the lists name, each in a container of its own. The model's
    // file rows reload their own model; the node's rows work on a second one.
    void MakeComponents() {
        Tovra::Fbx::Fbx* models[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            Tovra::Fbx::ModelBuilder model;
            Tovra::Fbx::Node* node = model.AddNode(nullptr, "Boxed");
            const std::string name = "table" + std::to_string(i);
            model.AddMaterial((name + ".fmat").c_str());
            model.AddBox(model.AddMesh((name + ".fmesh").c_str(), node), Tovra::Math3D::Vector3(), 0.5f, 0);
            ASSERT_TRUE(model.Write(project->project.Folder() + "/models", name));
            models[i] = AddModel(ProjectPath(("models/" + name + ".ffbx").c_str()));
            ASSERT_NE(models[i]->GetModel(), nullptr) << "the model loads";
        }
        components["Fbx"] = models[0];
        components["FbxNodeMesh"] = models[1]->GetNodeRoot()->GetListedNode(1);
        material = &models[1]->GetModel()->GetMaterial(0)->material;
        components["World"] = world;
        ASSERT_NE(components["FbxNodeMesh"], nullptr);
        ASSERT_NE(material, nullptr);
        // A container is the archivable object with the Instance group; a label stands for the
        // widget class.
        auto* archivable = new Tovra::Component::Container;
        root->AppendChild(archivable);
        components["ComponentArchivable"] = archivable;
        const std::map<std::string, std::string> made = {{"EGuiWidget", "EGuiLabel"}};
        for (const DeclaredRow& row : DeclaredAccessorRows()) {
            if (components.count(row.className) != 0)
                continue;
            auto* container = new Tovra::Component::Container;
            root->AppendChild(container);
            container->AddComponent(new Tovra::Scene::TransformGroup);
            const auto other = made.find(row.className);
            const std::string creatable = other != made.end() ? other->second : row.className;
            ComponentBase* component = container->CreateComponent(InternString(creatable.c_str()));
            ASSERT_NE(component, nullptr) << creatable;
            ASSERT_TRUE(component->IsKindOf(InternString(row.className.c_str()))) << row.className;
            component->OnLoaded();
            components[row.className] = component;
        }
        // An animation with a file plays: without one, AnimationPlay falls back to false.
        auto* animation = dynamic_cast<Tovra::Animation::Animation*>(components["Animation"]);
        ASSERT_NE(animation, nullptr);
        Tovra::FileIO::Path file;
        file.SetText(ScriptTest::WriteRampAnimation("table.cani", 0, 4.0f).c_str());
        animation->property.activeAnimation.value.Assign(file);
        animation->property.activeAnimation.changed.Invoke(&animation->property.activeAnimation);
    }

    // The group a row's index reaches, found by the group's name: the index-th of that name for an
    // array group, the node's material for the looked-up one.
    PropertyGroup* NamedGroup(const TableRow& row, ComponentBase* component, int index) {
        const std::string name = groupNames[std::string(row.className) + "/" + row.group];
        if (std::string(row.shape) == "Lookup" || std::string(row.shape) == "LookupElement")
            return material->name.GetText() != nullptr && name == material->name.GetText() ? material
                                                                                           : nullptr;
        const std::vector<PropertyGroup*> groups = GroupsNamed(component, name);
        const size_t at = std::string(row.shape) == "Array" ? static_cast<size_t>(index - 1) : 0;
        return at < groups.size() ? groups[at] : nullptr;
    }

    // Values of the row's kind to try, the first of its own (from the seed, so no two rows or
    // places share it), then small plain ones for values the component keeps in a range.
    std::vector<TableValue> Candidates(const std::string& kind, int seed, TypeBase* named,
                                       std::vector<std::u16string>& texts) {
        std::vector<TableValue> out;
        const float own = static_cast<float>(seed);
        const float starts[] = {own, 0.0f, 0.5f};
        if (kind == "Bool") {
            auto* typed = dynamic_cast<Tovra::Component::TypeBool*>(named);
            out.push_back(TableValue{typed != nullptr && typed->value ? 0 : 1, {}, nullptr});
        } else if (IsTextKind(kind)) {
            texts = {u"row", u"$project/row", Wide(std::to_string(world->GetId()))};
            texts[0] += Wide(std::to_string(seed));
            texts[1] += Wide(std::to_string(seed) + ".png");
            for (const std::u16string& text : texts)
                out.push_back(TableValue{0, {}, text.c_str()});
        } else if (kind == "Int") {
            for (const int v : {100 + seed, 1, 2, 3, 0, 1024})
                out.push_back(TableValue{v, {}, nullptr});
        } else {
            for (const float start : starts) {
                TableValue v{};
                for (int k = 0; k < 4; ++k)
                    v.f[k] = start + 0.125f * static_cast<float>(k + 1);
                out.push_back(v);
            }
        }
        return out;
    }
    static std::u16string Wide(const std::string& ascii) {
        return std::u16string(ascii.begin(), ascii.end());
    }

    // Stores the value into the named value object as a scene load or Python does, with its
    // change list told when notify is set.
    static void StoreByName(const std::string& kind, TypeBase* named, const TableValue& v, bool notify) {
        using namespace Tovra::Component;
        if (auto* i = dynamic_cast<TypeInt*>(named); i != nullptr && kind == "Int")
            i->value = v.i;
        else if (auto* b = dynamic_cast<TypeBool*>(named); b != nullptr && kind == "Bool")
            b->value = v.i != 0;
        else if (auto* f = dynamic_cast<TypeFloat*>(named); f != nullptr && kind == "Float")
            f->value = v.f[0];
        else if (auto* v2 = dynamic_cast<TypeVector2*>(named); v2 != nullptr && kind == "Vector2")
            v2->value = Tovra::Math3D::Vector2(v.f[0], v.f[1]);
        else if (auto* v3 = dynamic_cast<TypeVector3*>(named); v3 != nullptr && kind == "Vector3")
            v3->value = Tovra::Math3D::Vector3(v.f[0], v.f[1], v.f[2]);
        else if (auto* v4 = dynamic_cast<TypeVector4*>(named); v4 != nullptr && kind == "Vector4")
            v4->value = Tovra::Math3D::Vector4(v.f[0], v.f[1], v.f[2], v.f[3]);
        else if (auto* q = dynamic_cast<TypeQuaternion*>(named); q != nullptr && kind == "Quaternion")
            q->value = Tovra::Math3D::Quaternion(v.f[0], v.f[1], v.f[2], v.f[3]);
        else if (auto* c = dynamic_cast<TypeColor*>(named); c != nullptr && kind == "Color")
            c->value = Tovra::Math3D::Color(v.f[0], v.f[1], v.f[2], v.f[3]);
        else if (auto* w = dynamic_cast<TypeWideString*>(named); w != nullptr && kind == "WideText")
            w->value.AssignWide(v.text);
        else if (kind == "Text")
            named->FromString(Utf8Of(v.text).c_str());
        else
            return;
        if (notify)
            named->changed.Invoke(named);
    }

    std::unique_ptr<ScriptLibraryTest::LibraryProject> project;
    void* handle = nullptr;
    RowsFunction rowsOf = nullptr;
    std::map<std::string, ComponentBase*> components;
    std::map<std::string, std::string> groupNames = DeclaredGroupNames();
    Tovra::Resource::PropertyMaterial* material = nullptr;
};

TEST_F(CApiTableTest, EveryAccessorRowWritesTheValueItsNameReadsAtEveryIndex) {
    int32_t count = 0;
    const TableRow* rows = rowsOf(&count);
    const std::vector<DeclaredRow> declared = DeclaredAccessorRows();
    ASSERT_EQ(static_cast<size_t>(count), declared.size());
    int walked = 0;
    int seed = 0;
    std::set<std::string> readThroughRow;
    for (int r = 0; r < count; ++r) {
        const TableRow& row = rows[r];
        const std::string where = std::string(row.className) + " " + row.group + "." + row.property;
        // The library's table and the lists agree row by row.
        EXPECT_EQ(declared[r].className + " " + declared[r].group + "." + declared[r].property, where);
        if (!row.bound) {
            ADD_FAILURE() << where << ": binding left its variables empty";
            continue;
        }
        ComponentBase* component = components[row.className];
        const uint32_t low = static_cast<uint32_t>(component->GetId());
        const uint32_t high = static_cast<uint32_t>(component->GetId() >> 32);
        const std::string shape = row.shape;
        // Array groups: every index; an element property: every element; a looked-up group's index
        // is only printed, so any will do.
        const int places = shape == "Single" ? 1 : shape == "Lookup" ? 1 : row.count;
        bool reached = true;
        for (int place = 1; place <= places; ++place, ++seed) {
            const int index = shape == "Array" ? place : shape == "Single" ? 1 : 7;
            const int element = shape == "LookupElement" ? place : 1;
            PropertyGroup* group = NamedGroup(row, component, index);
            Property* property = NamedProperty(group, row.property, shape == "LookupElement" ? element : 0);
            if (property == nullptr || property->value == nullptr) {
                ADD_FAILURE() << where << "[" << index << "," << element << "]: no property of that name";
                reached = false;
                continue;
            }
            TypeBase* named = property->value;
            const std::string before = TextOf(named);
            // The first candidate that a set by name changes; what the name then reads is expected.
            std::vector<std::u16string> texts;
            const std::vector<TableValue> candidates = Candidates(row.kind, seed, named, texts);
            const TableValue* chosen = nullptr;
            std::string expected;
            for (const TableValue& candidate : candidates) {
                StoreByName(row.kind, named, candidate, true);
                const bool changed = TextOf(named) != before;
                expected = ShowNamed(row.kind, named);
                Restore(named, before);
                if (changed) {
                    chosen = &candidate;
                    break;
                }
            }
            // A value the component recomputes on every set (the emitter's up vector follows its
            // direction): the set starts from a candidate stored unnotified, which it then replaces.
            const TableValue* start = nullptr;
            for (size_t s = 0; chosen == nullptr && s < candidates.size(); ++s) {
                for (size_t c = 0; chosen == nullptr && c < candidates.size(); ++c) {
                    StoreByName(row.kind, named, candidates[s], false);
                    const std::string stored = TextOf(named);
                    StoreByName(row.kind, named, candidates[c], true);
                    if (TextOf(named) != stored) {
                        start = &candidates[s];
                        chosen = &candidates[c];
                        expected = ShowNamed(row.kind, named);
                    }
                    Restore(named, before);
                }
            }
            TableValue out{};
            if (chosen != nullptr) {
                if (start != nullptr)
                    StoreByName(row.kind, named, *start, false);
                row.set(low, high, index, element, chosen);
                const std::string byName = ShowNamed(row.kind, named);
                row.get(low, high, index, element, &out);
                const std::string byRow = ShowRecord(row.kind, out);
                if (byName != expected || byRow != byName) {
                    ADD_FAILURE() << where << "[" << index << "," << element << "]: set "
                                  << ShowRecord(row.kind, *chosen) << ", by name expected " << expected
                                  << ", by name after the row's set " << byName << ", through the row "
                                  << byRow;
                }
            } else {
                // The component keeps this value to itself: stored by name, unnotified, then read
                // through the row.
                StoreByName(row.kind, named, candidates.front(), false);
                const std::string byName = ShowNamed(row.kind, named);
                row.get(low, high, index, element, &out);
                const std::string byRow = ShowRecord(row.kind, out);
                if (byName.rfind("<", 0) == 0 || byRow != byName) {
                    ADD_FAILURE() << where << "[" << index << "," << element << "]: stored by name " << byName
                                  << ", through the row " << byRow;
                }
                readThroughRow.insert(where);
            }
            Restore(named, before);
        }
        walked += reached ? 1 : 0;
    }
    // No row skipped: each was set and read at every place.
    EXPECT_EQ(walked, static_cast<int>(declared.size()));
    // Every setter was seen to change its value.
    for (const std::string& where : readThroughRow)
        ADD_FAILURE() << where << ": only read through the row, no set changed the value";
}

}  // namespace capi_table_test
