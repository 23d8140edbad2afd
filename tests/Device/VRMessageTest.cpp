// Device messages: the sorted parameter list, the setters' reuse and freeing rules, and typed
// reading that only counts the exact tag.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Device/Message/VRMessage.h"

using Tovra::BasicType::String;
using Tovra::Message::VRMessage;
using Tovra::Message::VRMessageGetUpdate;
using Tovra::Message::VRMessageParameter;
using Tovra::Message::VRStringArray;
namespace Tags = Tovra::Message;

namespace {

TEST(VRMessageTest, ReplyBuiltBThenAIsSearchedByName) {
    VRMessage reply;
    reply.parameters->FindOrAdd("B")->SetFloat(2.0f);
    // Added second but expected at index 0: the list is ordered by name, not by insertion, and the
    // search relies on that order.
    reply.parameters->FindOrAdd("A")->SetFloat(1.0f);
    ASSERT_EQ(reply.parameters->GetCount(), 2);
    EXPECT_STREQ((*reply.parameters)[0]->name.GetText(), "A");
    float value = 0.0f;
    ASSERT_TRUE(reply.GetFloat("A", value));
    EXPECT_EQ(value, 1.0f);
    ASSERT_TRUE(reply.GetFloat("B", value));
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(reply.parameters->Find("C"), nullptr);
    // A second FindOrAdd of a known name gives the same object, so setting a value again does not
    // produce a duplicate.
    EXPECT_EQ(reply.parameters->FindOrAdd("B"), reply.parameters->Find("B")) << "FindOrAdd finds first";
}

TEST(VRMessageTest, EqualNameGoesBeforeTheEqualElementTheSearchMeets) {
    VRMessage reply;
    VRMessageParameter* first = reply.parameters->FindOrAdd("Joint");
    auto* second = new VRMessageParameter(String("Joint"));
    // Insert does not look for an existing name and answers the index it used. With one Joint in
    // the list the new one takes index 0 and the old one moves to 1.
    EXPECT_EQ(reply.parameters->Insert(second), 0);
    EXPECT_EQ((*reply.parameters)[1], first);
    // Z sorts behind both Joint entries at 0 and 1, so its index is 2.
    EXPECT_EQ(reply.parameters->Insert(new VRMessageParameter(String("Z"))), 2);
}

TEST(VRMessageTest, GetUpdateRequestIsNamedAndEmpty) {
    VRMessageGetUpdate request;
    EXPECT_STREQ(request.name.GetText(), "GetUpdate");
    EXPECT_EQ(request.parameters->GetCount(), 0);
    VRMessageParameter* fresh = request.parameters->FindOrAdd("X");
    // A parameter has no value until a setter runs: tag 0, count 0 and no data. Readers have to
    // expect this state, because FindOrAdd alone creates it.
    EXPECT_EQ(fresh->type, 0);
    EXPECT_EQ(fresh->count, 0);
    EXPECT_EQ(fresh->data, nullptr);
    EXPECT_EQ(fresh->flag, 0);
}

TEST(VRMessageTest, SetFloatOnAStringFreesTheArrayAndLeavesOneFloatWithFlagZero) {
    VRMessageParameter parameter(String("State"));
    parameter.SetString(String("tracking"));
    EXPECT_EQ(parameter.type, Tags::StringArray);
    // The flag belongs to the kind of value: 1 for a string array here, 0 for the float set next.
    // A setter that changes the tag has to set the flag too.
    EXPECT_EQ(parameter.flag, 1);
    parameter.SetFloat(0.25f);  // the string array is freed here (the sanitized build would see a leak)
    EXPECT_EQ(parameter.type, Tags::Float);
    EXPECT_EQ(parameter.count, 1);
    EXPECT_EQ(parameter.flag, 0);
    // For this tag data points straight at the floats, so the value is element 0 of the block.
    EXPECT_EQ(static_cast<float*>(parameter.data)[0], 0.25f);
    String text;
    EXPECT_FALSE(parameter.GetString(text));
}

TEST(VRMessageTest, SettersOfTheSameTagReuseTheirArray) {
    VRMessageParameter parameter(String("Value"));
    parameter.SetFloat(1.0f);
    // Remembered to show that a second value of the same tag is written in place; a new block
    // would have another address.
    void* block = parameter.data;
    parameter.SetFloat(2.0f);
    EXPECT_EQ(parameter.data, block);
    EXPECT_EQ(static_cast<float*>(parameter.data)[0], 2.0f);

    parameter.SetString(String("a"));
    block = parameter.data;
    parameter.SetString(String(""));
    EXPECT_EQ(parameter.data, block);
    // Filled beforehand, since a reader that left the output alone for an empty string would
    // otherwise pass unnoticed.
    String text("not emptied");
    ASSERT_TRUE(parameter.GetString(text));
    EXPECT_STREQ(text.GetText(), "") << "an empty first string empties the output";

    // The tag changes from string to vector here, so the block remembered above is no longer valid
    // and is taken anew in the next line.
    parameter.SetVector3(1.0f, 2.0f, 3.0f);
    block = parameter.data;
    parameter.SetVector3(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(parameter.data, block);
    // A vector carries flag 1 although its data is floats; a single float has flag 0.
    EXPECT_EQ(parameter.flag, 1);
    EXPECT_EQ(static_cast<float*>(parameter.data)[2], 6.0f);
}

TEST(VRMessageTest, ClearFreesTheValueAndKeepsTheCount) {
    VRMessageParameter parameter(String("Names"));
    const char* texts[] = {"a", "b", "c"};
    parameter.SetStrings(texts, 3);
    EXPECT_EQ(parameter.count, 3);
    parameter.Clear();
    EXPECT_EQ(parameter.type, 0);
    EXPECT_EQ(parameter.flag, 0);
    EXPECT_EQ(parameter.data, nullptr);
    // The count still says 3 while the data is gone. Code that walks a value must check the tag or
    // the pointer first and not trust the count alone.
    EXPECT_EQ(parameter.count, 3);
}

// Each reader counts only its own tag; a value of another tag reads as absent.
TEST(VRMessageTest, TypedReadingTakesOnlyTheExactTag) {
    VRMessage reply;
    reply.parameters->FindOrAdd("Int")->SetInt32(7);
    reply.parameters->FindOrAdd("Float")->SetFloat(1.5f);
    reply.parameters->FindOrAdd("Vector")->SetVector3(1.0f, 2.0f, 3.0f);
    reply.parameters->FindOrAdd("Quat")->SetFloat4(0.0f, 0.0f, 0.0f, 1.0f);
    reply.parameters->FindOrAdd("Text")->SetString(String("on"));
    // Present but without a value, unlike Missing, which is not in the list; both must read as
    // absent.
    reply.parameters->FindOrAdd("Nothing");
    const char* names[] = {"Int", "Float", "Vector", "Quat", "Text", "Nothing", "Missing"};
    // Seven names against five readers make 35 checks, of which exactly five may succeed. strcmp
    // gives the expected answer for each pair.
    for (const char* name : names) {
        int32_t i = 0;
        float f = 0.0f, v[3] = {}, q[4] = {};
        String s;
        EXPECT_EQ(reply.GetInt32(name, i), std::strcmp(name, "Int") == 0) << name;
        EXPECT_EQ(reply.GetFloat(name, f), std::strcmp(name, "Float") == 0) << name;
        EXPECT_EQ(reply.GetVector3(name, v), std::strcmp(name, "Vector") == 0) << name;
        EXPECT_EQ(reply.GetFloat4(name, q), std::strcmp(name, "Quat") == 0) << name;
        EXPECT_EQ(reply.GetString(name, s), std::strcmp(name, "Text") == 0) << name;
    }
    int32_t i = 0;
    float v[3] = {}, q[4] = {};
    String s;
    // The results were checked in the loop, whose variables are gone by now; this second reading
    // is for the values themselves.
    reply.GetInt32("Int", i);
    reply.GetVector3("Vector", v);
    reply.GetFloat4("Quat", q);
    reply.GetString("Text", s);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(q[3], 1.0f);
    EXPECT_STREQ(s.GetText(), "on");
}

TEST(VRMessageTest, GetBytesNeverReadsPastWhatTheParameterHolds) {
    VRMessage reply;
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    reply.parameters->FindOrAdd("Blob")->SetBytes(eight, 8);
    reply.parameters->FindOrAdd("Number")->SetInt32(1);
    uint8_t out[16];
    // A pattern that does not occur in the source bytes, so each byte written by GetBytes can be
    // told from an untouched one.
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_FALSE(reply.GetBytes("Blob", out, 16));  // the block is 8 bytes: the sanitizer sees any overread
    EXPECT_EQ(out[0], 0xEE) << "nothing is copied";
    // A negative length must be refused before it is compared or copied; turned into an unsigned
    // size, -1 would become a huge number.
    EXPECT_FALSE(reply.GetBytes("Blob", out, -1));
    // An int32 does hold four bytes, but its tag is not the one for bytes, so the size alone does
    // not make it readable.
    EXPECT_FALSE(reply.GetBytes("Number", out, 4));
    EXPECT_FALSE(reply.GetBytes("Missing", out, 4));
    ASSERT_TRUE(reply.GetBytes("Blob", out, 8));
    EXPECT_EQ(out[7], 8);
    // Byte 7 is the last one copied and byte 8 still has the pattern: exactly the requested eight
    // were written.
    EXPECT_EQ(out[8], 0xEE);
}

TEST(VRMessageTest, DeletingAMessageFreesValuesOfEveryTag) {
    std::unique_ptr<VRMessage> message(new VRMessage);
    // The length 3 leaves out the closing zero, so the value is raw bytes and not a C string.
    message->parameters->FindOrAdd("Bytes")->SetBytes("abc", 3);
    message->parameters->FindOrAdd("Int")->SetInt32(1);
    message->parameters->FindOrAdd("Float")->SetFloat(1.0f);
    message->parameters->FindOrAdd("Strings")->SetString(String("x"));
    message->parameters->FindOrAdd("Vector")->SetVector3(0, 0, 0);
    message->parameters->FindOrAdd("Quat")->SetFloat4(0, 0, 0, 1);
    // The array is handed over: the test keeps no pointer to it, and deleting the message has to
    // free it.
    message->parameters->FindOrAdd("Objects")->SetObjectArray(new Tovra::Message::VRObjectArray);
    VRMessageParameter* unknown = message->parameters->FindOrAdd("Unknown");
    // The tag is written by hand and data stays null. The clean-up must pass over a tag it does
    // not know instead of guessing how to free it.
    unknown->type = 99;  // owns nothing
    message.reset();     // the sanitized build reports anything left or freed wrongly
}

}  // namespace

namespace {

// Measures the distance on a live object, because offsetof is not guaranteed for classes with
// virtual functions.
ptrdiff_t OffsetIn(const void* object, const void* field) {
    return static_cast<const char*>(field) - static_cast<const char*>(object);
}

// The objects cross into plug-ins as they are: the virtual-table pointer first, then the fields in
// their order, with 32-bit tag, count and flag.
TEST(VRMessageTest, ObjectsKeepTheirFieldOrderAndWidths) {
    VRMessageParameter parameter;
    // The name follows the virtual-table pointer without a gap, at 8 where pointers have 8 bytes.
    // Another base class or a new first field would shift it and break plug-ins built for this
    // layout.
    EXPECT_EQ(OffsetIn(&parameter, &parameter.name), ptrdiff_t(sizeof(void*)));
    EXPECT_LT(OffsetIn(&parameter, &parameter.name), OffsetIn(&parameter, &parameter.type));
    EXPECT_EQ(OffsetIn(&parameter, &parameter.count), OffsetIn(&parameter, &parameter.type) + 4);
    // Only the order is checked here, since the padding between 32-bit fields and a pointer
    // depends on the platform.
    EXPECT_LT(OffsetIn(&parameter, &parameter.count), OffsetIn(&parameter, &parameter.data));
    EXPECT_LT(OffsetIn(&parameter, &parameter.data), OffsetIn(&parameter, &parameter.flag));
    // Checked at compile time: a changed width already stops the build.
    static_assert(sizeof(parameter.type) == 4 && sizeof(parameter.count) == 4 && sizeof(parameter.flag) == 4,
                  "32-bit tag, count and flag");

    VRMessage message;
    EXPECT_EQ(OffsetIn(&message, &message.name), ptrdiff_t(sizeof(void*)));
    EXPECT_LT(OffsetIn(&message, &message.name), OffsetIn(&message, &message.parameters));

    VRStringArray strings;
    EXPECT_EQ(OffsetIn(&strings, &strings.data), ptrdiff_t(sizeof(void*)));
    EXPECT_LT(OffsetIn(&strings, &strings.data), OffsetIn(&strings, &strings.count));
    // count, capacity and growFactor lie side by side in steps of 4: with count at 16, capacity is
    // at 20 and growFactor at 24.
    EXPECT_EQ(OffsetIn(&strings, &strings.capacity), OffsetIn(&strings, &strings.count) + 4);
    EXPECT_EQ(OffsetIn(&strings, &strings.growFactor), OffsetIn(&strings, &strings.capacity) + 4);
    // 1.5 has an exact float value, so comparing with equality is sound.
    EXPECT_EQ(strings.growFactor, 1.5f);

    Tovra::Message::VRMessageParameters& parameters = *message.parameters;
    EXPECT_EQ(OffsetIn(&parameters, &parameters.data), ptrdiff_t(sizeof(void*)));
    EXPECT_LT(OffsetIn(&parameters, &parameters.growFactor),
              OffsetIn(&parameters, &parameters.deferredDeleteList));
    // A new list has no deferred deletions; the pointer has to start as null, not as whatever the
    // memory held.
    EXPECT_EQ(parameters.deferredDeleteList, nullptr);
}

}  // namespace
