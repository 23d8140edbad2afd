#pragma once

#include "foundation/ArchiveTarget.h"
#include "foundation/InternString.h"

#include <vector>

namespace Tovra {
namespace BasicType {
class String;
}  // namespace BasicType

namespace Component {

class ComponentBase;
class Property;
class PropertyDefault;
class TypeBase;
class TypeValueAnimator;

// One value of a group's fixed list: a property of that name (key 0, no unit) is made for it when the
// group's properties are first asked for.
struct PropertyDeclaration {
    const char* name;
    TypeBase* value;
    uint8_t attributeFlag;
    const char* description;
    const char* hint = "";
};

// A named set of properties of a component. Saving leaves out values equal to the class default.
class PropertyGroup : public FileIO::ArchiveTarget {
public:
    PropertyGroup();
    // Deletes the properties (a dynamic property deletes its value).
    ~PropertyGroup() override;
    PropertyGroup(const PropertyGroup&) = delete;
    PropertyGroup& operator=(const PropertyGroup&) = delete;

    // The group record, version 4.
    bool Save(FileIO::Archive& ar) override;
    // Reads a group record of version 0 to 4. Fails on a newer record, a short or corrupt record, a value
    // that fails to read, and a dynamic entry whose type no factory creates; the properties read before
    // the failure keep their values.
    bool Load(FileIO::Archive& ar) override;

    virtual bool Accept(void* what);
    // Called on every own group when its component has been loaded.
    virtual bool Apply();
    virtual bool OnChanged(int changeCode);
    virtual void GetText(BasicType::String& out);

    // The group takes the property; duplicates are not refused.
    void AddProperty(Property* property);
    bool RemoveProperty(BasicType::InternString name, int key);
    void RemoveAllProperties();
    // The first property in declaration order with that name and key 0; null for a null or empty name.
    Property* FindProperty(const char* name) const;
    // Start an animation of the named property's value on the animator (end holds four channels; mask
    // bit 1 is x .. bit 8 w); false, starting nothing, when the group has no such property with a value.
    bool AnimateProperty(TypeValueAnimator* animator, const char* propertyName, const float end[4],
                         float laptime, int curveType, int mask, bool loop);
    bool AnimateDelayedProperty(TypeValueAnimator* animator, const char* propertyName, const float end[4],
                                float beginTime, float laptime, int curveType, int mask);
    bool AnimateSlerpProperty(TypeValueAnimator* animator, const char* propertyName, const float end[4],
                              float laptime, int curveType, bool loop);
    bool AnimateDelayedSlerpProperty(TypeValueAnimator* animator, const char* propertyName,
                                     const float end[4], float beginTime, float laptime, int curveType);
    // Copies every named property into the target's property of the same name and key 0.
    void CopyValuesTo(PropertyGroup& target) const;
    // Fills the table with clones of the current values.
    void BuildDefaults(PropertyDefault& table) const;

    int GetPropertyCount() const {
        MakeDeclaredProperties();
        return static_cast<int>(properties.size());
    }
    Property* GetProperty(int index) const {
        MakeDeclaredProperties();
        return properties[index];
    }

    ComponentBase* owner;
    BasicType::InternString name;
    // Another name some files give the group; a load takes it as well, a save writes name.
    BasicType::InternString otherName;
    int key;
    bool hidden;
    bool groupFlag;
    PropertyDefault* defaults;  // shared by every instance of the class, never owned

protected:
    static constexpr int kMaxDeclarations = 16;
    // A group whose values are a fixed list fills out (room for kMaxDeclarations) and answers the count,
    // instead of adding properties in its constructor: the Property objects of a loaded object are then
    // made only when someone asks for them, and a load finds the values through this list.
    virtual int DeclareValues(PropertyDeclaration* out);
    // Copies a class's list into out for DeclareValues; the count, or 0 (with a log line) for a list
    // longer than kMaxDeclarations.
    static int CopyDeclarations(const PropertyDeclaration* list, int count, PropertyDeclaration* out);
    // The properties of the declared values, made once and ahead of any property added later.
    void MakeDeclaredProperties() const {
        if (!declaredMade) {
            const_cast<PropertyGroup*>(this)->AddDeclaredProperties();
        }
    }

private:
    void AddDeclaredProperties();
    // The declared value of that name and key while no Property objects exist yet, else null.
    TypeBase* FindDeclaredValue(const PropertyDeclaration* list, int count, const char* valueName,
                                int valueKey) const;
    Property* FindDeclared(BasicType::InternString propertyName, int propertyKey) const;
    // The same look-up by the name's text, for names read from a file.
    Property* FindDeclaredText(const char* propertyName, int propertyKey) const;
    bool LoadValue(FileIO::Archive& ar, int version, TypeBase* value, int32_t valueSize);

    std::vector<Property*> properties;  // declaration order; owns the properties
    bool declaredMade = false;
};

}  // namespace Component
}  // namespace Tovra
