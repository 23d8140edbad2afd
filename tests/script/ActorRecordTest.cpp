// The records of script values and actor field data read from hand-made bytes, and the field
// data's own save and reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptInterfaceActor.h"
#include "script/TypeScript.h"

using namespace Tovra;
using Component::ArchiveFields::WriteText;
using Component::ArchiveFields::WriteU16;
using Component::ArchiveFields::WriteU64;
using Component::ArchiveFields::WriteU8;

namespace {

// Written straight after a record. Reading it back intact shows that Load consumed the record to
// its last byte and nothing beyond.
const uint32_t kSentinel = 0xC0FFEE11u;

// Writes a list of texts as the 16-bit number 1, a 32-bit count and then the texts in order. For
// "speed" and "tint" that is 1, 2, "speed", "tint".
void WriteTexts(FileIO::Archive& ar, const std::vector<const char*>& texts) {
    WriteU16(ar, 1);
    Component::ArchiveFields::WriteI32(ar, static_cast<int32_t>(texts.size()));
    for (const char* text : texts) {
        WriteText(ar, text);
    }
}

// A field-data record of the version with a float "speed" of 2.5 and, when asked, a Color "tint"
// that no field kind takes.
void WriteFieldData(FileIO::Archive& ar, uint16_t version, bool withColor) {
    WriteU16(ar, version);
    // A version 0 record is the version number and nothing else.
    if (version < 1) {
        return;
    }
    // Names come first, then the types in the same order, so entry i of one list belongs to entry
    // i of the other.
    WriteTexts(ar, withColor ? std::vector<const char*>{"speed", "tint"} : std::vector<const char*>{"speed"});
    WriteTexts(ar,
               withColor ? std::vector<const char*>{"float", "Color"} : std::vector<const char*>{"float"});
    Component::PropertyGroup group;
    Component::TypeFloat speed;
    Component::TypeColor tint;
    speed.value = 2.5f;
    group.AddProperty(new Component::Property("speed", "", "", &speed, 0, 0, ""));
    if (withColor) {
        group.AddProperty(new Component::Property("tint", "", "", &tint, 0, 0, ""));
    }
    group.Save(ar);
    // The properties point at speed and tint, which live on this stack frame and are destroyed
    // before the group declared above them. Emptying the group keeps it from holding pointers to
    // dead values.
    group.RemoveAllProperties();
    // The group's name ends the record from version 2 on. A version 3 record is therefore written
    // just like version 2, apart from its number.
    if (version >= 2) {
        WriteText(ar, "Keep");
    }
}

struct Reader {
    // Writing leaves the file at its end, so it is rewound for reading. The archive is given the
    // file's address, so the file must outlive the Reader.
    explicit Reader(FileIO::MemFile& memory) : ar(&memory) { memory.Rewind(); }
    FileIO::Archive ar;
};

}  // namespace

// Versions 1 and 2 have no has-fields byte and always carry field data.
TEST(ActorRecordTest, ActorRecordsOfEveryVersionRead) {
    struct Case {
        uint16_t version;
        bool hasFieldsByte;
        bool storedId;
        int fields;
    };
    // Version 0 holds only the path and the number, 1 adds field data, 2 puts an id before it, and
    // 3 puts a has-fields byte between the two. A field count of -1 means that no field data
    // object is expected at all.
    const Case cases[] = {
        {0, false, false, -1}, {1, false, false, 1}, {2, false, true, 1}, {3, true, true, 1}};
    const uint64_t storedId = 0x1122334455667788ull;
    for (const Case& c : cases) {
        FileIO::MemFile memory;
        {
            // The writing archive lives in its own block, so it is finished before the Reader
            // opens the same memory.
            FileIO::Archive ar(&memory);
            Component::TypePath path;
            path.value.SetAliased(BasicType::InternString("project"), "Scripts/Keep.txt");
            path.Save(ar);
            WriteU16(ar, c.version);
            if (c.storedId) {
                WriteU64(ar, storedId);
            }
            if (c.hasFieldsByte) {
                WriteU8(ar, 1);
            }
            if (c.version >= 1) {
                // The field data has a version of its own, kept at 2 here while the version of the
                // actor record around it varies.
                WriteFieldData(ar, 2, false);
            }
            ar.WriteUInt32(kSentinel);
        }
        Reader reader(memory);
        Script::TypeScript value;
        ASSERT_TRUE(value.Load(reader.ar)) << c.version;
        uint32_t after = 0;
        EXPECT_TRUE(reader.ar.ReadUInt32(after));
        EXPECT_EQ(after, kSentinel) << c.version;
        EXPECT_STREQ(value.value.GetRelative().GetText(), "Scripts/Keep.txt");
        Script::ScriptInterfaceActor* actor = value.GetActor();
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->kind, 0);
        // Both directions are checked: a stored id must be taken over, and without one the actor
        // must have some other id.
        EXPECT_EQ(actor->id == storedId, c.storedId) << c.version;
        if (c.fields < 0) {
            EXPECT_EQ(actor->fieldData, nullptr);
            continue;
        }
        ASSERT_NE(actor->fieldData, nullptr) << c.version;
        ASSERT_EQ(actor->fieldData->GetFieldCount(), c.fields);
        BasicType::String text;
        actor->fieldData->group.FindProperty("speed")->value->ToString(text);
        EXPECT_STREQ(text.GetText(), "2.5");
    }
}

TEST(ActorRecordTest, HasFieldsZeroKeepsThePreviousFieldData) {
    FileIO::MemFile memory;
    {
        FileIO::Archive ar(&memory);
        Component::TypePath path;
        path.value.SetAliased(BasicType::InternString("project"), "Keep.txt");
        path.Save(ar);
        WriteU16(ar, 3);
        WriteU64(ar, 5);
        // The has-fields byte is 0, so the record ends after the id and offers nothing to replace
        // the old field data with.
        WriteU8(ar, 0);
    }
    Reader reader(memory);
    Script::TypeScript value;
    // The value already names the path that the record holds, and its actor is selected up front,
    // so Load meets an existing actor that has field data.
    value.value.SetAliased(BasicType::InternString("project"), "Keep.txt");
    value.SelectActor();
    Script::ActorPropertyData* kept = new Script::ActorPropertyData;
    // The actor owns the object from here on; the raw pointer is kept only to compare addresses.
    value.GetActor()->fieldData.reset(kept);
    ASSERT_TRUE(value.Load(reader.ar));
    EXPECT_EQ(value.GetActor()->id, 5u);
    // The same address proves that the object was left alone and not replaced by an equal one.
    EXPECT_EQ(value.GetActor()->fieldData.get(), kept);
}

TEST(ActorRecordTest, FieldDataVersionsAndUnknownTypes) {
    struct Case {
        uint16_t version;
        bool withColor;
        const char* groupName;
        int fields;
    };
    const Case cases[] = {
        {2, true, "Keep", 1},  // "Color" makes no field; the lists keep only the pairs that did
        {1, false, "", 1},     // no group name before version 2
        {0, false, "", 0},
    };
    for (const Case& c : cases) {
        FileIO::MemFile memory;
        {
            FileIO::Archive ar(&memory);
            WriteFieldData(ar, c.version, c.withColor);
            ar.WriteUInt32(kSentinel);
        }
        Reader reader(memory);
        Script::ActorPropertyData data;
        ASSERT_TRUE(data.Load(reader.ar)) << c.version;
        uint32_t after = 0;
        EXPECT_TRUE(reader.ar.ReadUInt32(after));
        // With "tint" in the record this also shows that the bytes of a value without a field are
        // still read past, so whatever follows stays aligned.
        EXPECT_EQ(after, kSentinel) << c.version;
        EXPECT_STREQ(data.group.name.GetText(), c.groupName);
        ASSERT_EQ(data.GetFieldCount(), c.fields) << c.version;
        // The two lists have to stay parallel to the fields. For the first case the record names
        // two pairs, but only "speed" remains in both.
        EXPECT_EQ(data.fieldNames.size(), static_cast<size_t>(c.fields));
        EXPECT_EQ(data.typeNames.size(), static_cast<size_t>(c.fields));
        EXPECT_EQ(data.group.FindProperty("tint"), nullptr);
        if (c.fields == 1) {
            BasicType::String text;
            data.group.FindProperty("speed")->value->ToString(text);
            EXPECT_STREQ(text.GetText(), "2.5");
        }
    }
}

TEST(ActorRecordTest, FieldDataNewerThanTwoFailsAndChangesNothing) {
    FileIO::MemFile memory;
    {
        FileIO::Archive ar(&memory);
        WriteFieldData(ar, 3, false);
    }
    Reader reader(memory);
    Script::ActorPropertyData data;
    // One field is put in beforehand, so a load that cleared the data before it checked the
    // version would be noticed.
    ASSERT_NE(data.AddField("int", "count"), nullptr);
    EXPECT_FALSE(data.Load(reader.ar));
    // The failure is reported through the archive's error text as well as the return value, and
    // the text is matched by a fixed part of it.
    EXPECT_NE(
        std::string(reader.ar.GetErrorText().GetText()).find("Resource/Script/ScriptInterfaceActor Line 154"),
        std::string::npos);
    EXPECT_EQ(data.GetFieldCount(), 1);
}

TEST(ActorRecordTest, TruncatedFieldDataFailsWithoutReadingPastTheEnd) {
    FileIO::MemFile full;
    {
        FileIO::Archive ar(&full);
        // Includes the "tint" value, so some of the cuts fall inside data for which no field
        // exists.
        WriteFieldData(ar, 2, true);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(full.GetSize()));
    full.Rewind();
    full.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Tries every proper prefix, from the empty file up to one byte short. The full length is left
    // out because that record would load.
    for (size_t length = 0; length < bytes.size(); ++length) {
        FileIO::MemFile cut;
        cut.Write(bytes.data(), static_cast<int32_t>(length));
        Reader reader(cut);
        Script::ActorPropertyData data;
        EXPECT_FALSE(data.Load(reader.ar)) << length;
    }
}

TEST(ActorRecordTest, FieldDataSavesAndReloadsEveryFieldKind) {
    Script::ActorPropertyData data;
    // Each row gives a type, a field name and the value as text. An empty text means the field
    // keeps the value it was created with.
    const char* const kinds[][3] = {
        {"int", "count", "-7"},
        {"float", "speed", "2.5"},
        {"double", "exact", "0.125"},
        {"Vector2", "size", "1.0,2.0"},
        {"Vector3", "at", "1.0,2.0,3.0"},
        {"Vector4", "v", "1.0,2.0,3.0,4.0"},
        {"str", "label", "hello"},
        {"bool", "on", "true"},
        {"Container", "target", ""},
        {"TransformGroup", "group", ""},
        {"Quaternion", "turn", "0.0,0.0,0.0,1.0"},
    };
    for (const auto& kind : kinds) {
        Component::Property* property = data.AddField(kind[0], kind[1]);
        ASSERT_NE(property, nullptr) << kind[0];
        if (kind[2][0] != '\0') {
            property->value->FromString(kind[2]);
        }
        // AddField is given the type and name, but the two lists are filled here by hand, in the
        // order of the fields, as they are what the comparison after reloading goes by.
        data.typeNames.emplace_back(kind[0]);
        data.fieldNames.emplace_back(kind[1]);
    }
    EXPECT_EQ(data.AddField("Color", "tint"), nullptr);
    // The row for this field has no text value, so its id is set directly. The cast is needed
    // because a property holds its value by a more general type.
    dynamic_cast<Component::TypeComponentBase*>(data.group.FindProperty("target")->value)->id = 99;
    data.group.name = BasicType::InternString("Everything");

    FileIO::MemFile memory;
    {
        FileIO::Archive ar(&memory);
        EXPECT_TRUE(data.Save(&ar));
    }
    // Without an archive Save returns false.
    EXPECT_FALSE(data.Save(nullptr));
    Reader reader(memory);
    Script::ActorPropertyData loaded;
    ASSERT_TRUE(loaded.Load(reader.ar));
    ASSERT_EQ(loaded.GetFieldCount(), data.GetFieldCount());
    EXPECT_STREQ(loaded.group.name.GetText(), "Everything");
    for (int i = 0; i < data.GetFieldCount(); ++i) {
        EXPECT_EQ(loaded.fieldNames[i], data.fieldNames[i]);
        EXPECT_EQ(loaded.typeNames[i], data.typeNames[i]);
        // Compares by index, so the reload has to keep the order of the fields as well as their
        // values.
        EXPECT_TRUE(loaded.values[i]->Equals(*data.values[i])) << data.fieldNames[i].GetText();
    }
    auto* link = dynamic_cast<Component::TypeComponentBase*>(loaded.group.FindProperty("target")->value);
    EXPECT_EQ(link->id, 99u);
    // The test never sets the filter, so on the loaded field it has to come from creating the
    // field by its type name "Container" or from the saved value.
    EXPECT_EQ(link->classFilter, BasicType::InternString("Container"));
}
