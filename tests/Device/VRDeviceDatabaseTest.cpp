// The device database read from a tree of description files: which files are read, in what
// order, how names and values are matched and trimmed, and how bad files are logged and skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "Device/Database/VRDeviceLookup.h"
#include "Device/DeviceTestSupport.h"

using DeviceTest::DeviceFile;
using DeviceTest::DeviceLogCapture;
using DeviceTest::WriteTextFile;
using Tovra::Device::VRDeviceCategory;
using Tovra::Device::VRDeviceInfo;
using Tovra::Device::VRDeviceLookupImpl;

namespace {

// The text of Tracker runs up to its first child and ends in a line break, so the name has to be
// trimmed. The category inside note sits under an element of another name and must be skipped
// together with it.
const char kCategoryFile[] =
    "<devicecategory version=\"2\">\n"
    "  <category type=\"group\"> Tracker\n"
    "    <category type=\"hand\">Hand</category>\n"
    "    <note>skipped<category type=\"x\">Hidden</category></note>\n"
    "  </category>\n"
    "  <category type=\"camera\">Camera</category>\n"
    "</devicecategory>\n";

// devicedb/          Categories.xml, DEV.XML (capitals: not read)
// devicedb/a/        Mixed.xml (names in capitals), Undeclared.xml, Dup1.xml, Other.xml,
//                    Malformed.xml, Deep.xml
// devicedb/a/z/      Late.xml: a second category file, read after the devices of a/
// devicedb/b/        Dup2.xml
class VRDeviceDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = scratch / "devicedb";
        // Lies in the top folder, whose files are read before the subfolders. The categories are
        // therefore known when a/Mixed.xml refers to Hand.
        WriteTextFile(db + "/Categories.xml", kCategoryFile);
        WriteTextFile(db + "/DEV.XML", DeviceFile("CAPS", "Caps.dll"));
        // Element and attribute names are in capitals or mixed case, and each value has blanks, a
        // tab or a line break around it.
        WriteTextFile(db + "/a/Mixed.xml",
                      "<DEVICE UUID=\"MIXED\"><PluginDLL>  \tMixed.dll \n</PluginDLL>"
                      "<Category> Hand </Category><Vendor NAME=\"maker\"> Simulated </Vendor></DEVICE>");
        WriteTextFile(db + "/a/Undeclared.xml",
                      DeviceFile("UNDECLARED", "U.dll", "<category>Nowhere</category>"));
        // The same uuid is described in two folders with different plug-in names, which lets a
        // test tell the two entries apart.
        WriteTextFile(db + "/a/Dup1.xml", DeviceFile("DUP", "First.dll"));
        WriteTextFile(db + "/b/Dup2.xml", DeviceFile("DUP", "Second.dll"));
        WriteTextFile(db + "/a/Other.xml", "<gadget uuid=\"OTHER\"><plugindll>O.dll</plugindll></gadget>");
        // The plugindll element is still open when device is closed, so the text is not
        // well-formed XML and no device BAD may come out of it.
        WriteTextFile(db + "/a/Malformed.xml", "<device uuid=\"BAD\"><plugindll>x</device>");
        std::string deep;
        // Opens 300 nested elements and closes none of them; the file has to end as a parse error
        // and must not stop the scan.
        for (int i = 0; i < 300; ++i)
            deep += "<category>";
        WriteTextFile(db + "/a/Deep.xml", "<devicecategory>" + deep + "</devicecategory>");
        WriteTextFile(
            db + "/a/z/Late.xml",
            "<devicecategory version=\"3\"><category type=\"new\">Other</category></devicecategory>");
        // Runs after the files are written. The log member is already capturing, so the tests can
        // look at the lines of this one scan.
        lookup.LoadDatabase(db);
    }

    TestSupport::ScratchFolder scratch;
    std::string db;
    DeviceLogCapture log;
    // Declared last and so destroyed first, while the log capture and the scratch folder still
    // exist.
    VRDeviceLookupImpl lookup;
};

TEST_F(VRDeviceDatabaseTest, ReadsOnlyLowerCaseXmlFilesFilesBeforeFolders) {
    EXPECT_EQ(lookup.FindDevice("CAPS"), nullptr) << "DEV.XML is not read";
    EXPECT_EQ(lookup.FindDevice("OTHER"), nullptr);
    EXPECT_EQ(lookup.FindDevice("BAD"), nullptr);
    // MIXED, UNDECLARED and the two DUP files.
    EXPECT_EQ(lookup.table.GetCount(), 4);
    EXPECT_TRUE(log.Has("Device MIXED Loaded "));
    EXPECT_TRUE(log.Has("Category /Tracker (type group) Loaded "));
    EXPECT_TRUE(log.Has("Category /Tracker/Hand (type hand) Loaded "));
    EXPECT_TRUE(log.Has("Category /Camera (type camera) Loaded "));
    EXPECT_FALSE(log.Has("Category /Tracker/Hidden (type x) Loaded "))
        << "a child of another name is skipped";
    // Besides a line for each category, the category file gets a line of its own.
    EXPECT_TRUE(log.Has("Device Category Loaded "));
}

TEST_F(VRDeviceDatabaseTest, NamesMatchInAnyCaseAndValuesAreTrimmed) {
    const VRDeviceInfo* device = lookup.FindDevice("MIXED");
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->plugindll.GetText(), "Mixed.dll");
    // The folder is that of the description file, without a slash at the end.
    EXPECT_EQ(device->folder.GetText(), db + "/a");
    EXPECT_STREQ(device->fileName.GetText(), "Mixed.xml");
    // One property, although the file has three child elements: plugindll and category go into
    // fields of their own and only Vendor remains.
    ASSERT_EQ(device->properties.GetCount(), 1);
    // The element name is kept as the file writes it, capital V included, even though known names
    // are matched in any case.
    EXPECT_STREQ(device->properties[0]->elementName.GetText(), "Vendor");
    EXPECT_STREQ(device->properties[0]->nameAttribute.GetText(), "maker");
    EXPECT_STREQ(device->properties[0]->value.GetText(), "Simulated");
    ASSERT_EQ(device->categories.GetCount(), 1);
    // The file says only "Hand". The full name is put together from the category's place in the
    // tree: Hand under Tracker gives /Tracker/Hand.
    EXPECT_STREQ(device->categories[0]->GetFullName().GetText(), "/Tracker/Hand");
    EXPECT_EQ(lookup.FindDevice("mixed"), nullptr) << "ids match exactly";
}

TEST_F(VRDeviceDatabaseTest, UndeclaredCategoryLeavesAnEmptyList) {
    const VRDeviceInfo* device = lookup.FindDevice("UNDECLARED");
    ASSERT_NE(device, nullptr);
    // A category that no file declares is dropped from the list, but the device itself stays
    // usable.
    EXPECT_EQ(device->categories.GetCount(), 0);
}

TEST_F(VRDeviceDatabaseTest, TwoFilesWithOneUuidAreBothKept) {
    int kept = 0;
    // Goes through the table itself, because FindDevice gives a single entry and cannot show that
    // both were kept.
    for (const VRDeviceInfo* device : lookup.table)
        kept += device->uuid == Tovra::BasicType::String("DUP") ? 1 : 0;
    EXPECT_EQ(kept, 2);
    const VRDeviceInfo* found = lookup.FindDevice("DUP");
    ASSERT_NE(found, nullptr);
    // Which of two equal uuids is found is left open on purpose; code that looks up a device must
    // not rely on either file winning.
    EXPECT_TRUE(found->plugindll == Tovra::BasicType::String("First.dll") ||
                found->plugindll == Tovra::BasicType::String("Second.dll"));
}

TEST_F(VRDeviceDatabaseTest, BadFilesAreLoggedAndTheScanGoesOn) {
    EXPECT_TRUE(log.Has("Nodename gadget"));
    bool malformed = false, deep = false;
    for (const std::string& line : log.lines) {
        // rfind with position 0 tests for a prefix. The line must also end in a blank, meaning
        // that nothing follows its last separator; back() is reached only after the prefix
        // matched, so the line is not empty.
        malformed |= line.rfind("Parse error Malformed.xml ", 0) == 0 && line.back() == ' ';
        deep |= line.rfind("Parse error Deep.xml ", 0) == 0;
    }
    EXPECT_TRUE(malformed);
    EXPECT_TRUE(deep);
    EXPECT_NE(lookup.FindDevice("DUP"), nullptr) << "files after the bad ones are read";
}

// Late.xml replaces the tree after MIXED took a category from it: the category stays readable
// (the sanitized build would report a use after free).
TEST_F(VRDeviceDatabaseTest, LaterCategoryFileLeavesNoDanglingCategory) {
    ASSERT_NE(lookup.categoryRoot, nullptr);
    // Version 3 comes from Late.xml and version 2 from Categories.xml: the later file replaces the
    // whole tree and is not merged into it.
    EXPECT_STREQ(lookup.categoryRoot->version.GetText(), "3");
    // Lookups see only the new tree, so a device read from now on could not get the category Hand
    // any more.
    EXPECT_EQ(lookup.FindCategory("Hand"), nullptr);
    EXPECT_NE(lookup.FindCategory("Other"), nullptr);
    const VRDeviceInfo* device = lookup.FindDevice("MIXED");
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->categories.GetCount(), 1);
    const VRDeviceCategory* hand = device->categories[0];
    EXPECT_STREQ(hand->type.GetText(), "hand");
    // The full name is made from the parents too, so the replaced tree has to stay alive as a
    // whole: keeping just the Hand node would leave its link to Tracker dangling.
    EXPECT_STREQ(hand->GetFullName().GetText(), "/Tracker/Hand");
}

// Folders that loop and entries that are no files: every one is logged and skipped, and the scan
// ends at once with the good device behind them read.
//   devicedb/     self, again -> .   pipe.xml (a FIFO)   zero.xml -> /dev/zero   big.xml (2 MiB)
//   devicedb/d/   up -> ..   Escape.xml, Absolute.xml, Backslash.xml (plug-ins outside d/), Good.xml
TEST(VRDeviceDatabaseFolderTest, HostileEntriesAreLoggedAndSkippedAndTheScanEnds) {
    TestSupport::ScratchFolder scratch;
    const std::string db = scratch / "devicedb";
    WriteTextFile(db + "/d/Good.xml", DeviceFile("GOOD", "Good.dll"));
    // From devicedb/d two steps up lead to the scratch folder itself, so this path would end in
    // outside/x.dll beside the database.
    WriteTextFile(db + "/d/Escape.xml", DeviceFile("ESCAPE", "../../outside/x.dll"));
    WriteTextFile(db + "/d/Absolute.xml", DeviceFile("ABSOLUTE", "/usr/lib/x.dll"));
    // The string is ..\x.dll. On Linux a backslash is an ordinary character in a file name, yet
    // the database has to treat it as a way out of the folder.
    WriteTextFile(db + "/d/Backslash.xml", DeviceFile("BACKSLASH", "..\\x.dll"));
    // 2 << 20 is 2097152, so the blanks alone make 2 MiB. The XML is otherwise a normal device
    // file; its size is the reason to skip it.
    WriteTextFile(db + "/big.xml", DeviceFile("BIG", "Big.dll", std::string(2 << 20, ' ')));
    // The target is relative to the folder of the link, so the link leads back to devicedb itself.
    ASSERT_EQ(::symlink(".", (db + "/self").c_str()), 0);
    // With two such links each level would double the paths: ten levels already make 1024. A depth
    // limit alone would not end the scan in time.
    ASSERT_EQ(::symlink(".", (db + "/again").c_str()), 0);
    ASSERT_EQ(::symlink("..", (db + "/d/up").c_str()), 0);
    // The name ends in .xml, but reading /dev/zero never reaches an end.
    ASSERT_EQ(::symlink("/dev/zero", (db + "/zero.xml").c_str()), 0);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the
    // scan has to find out what kind of entry it is before opening it.
    ASSERT_EQ(::mkfifo((db + "/pipe.xml").c_str(), 0600), 0);

    DeviceLogCapture log;
    VRDeviceLookupImpl lookup;
    const auto start = std::chrono::steady_clock::now();
    // The time is taken around the scan alone, on a clock that does not jump when the system time
    // is set.
    lookup.LoadDatabase(db);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);

    ASSERT_NE(lookup.FindDevice("GOOD"), nullptr);
    EXPECT_EQ(lookup.table.GetCount(), 1) << "only the good device is kept";
    const struct {
        const char* what;
        std::string logged;  // a part of the one line that names the entry
    } skipped[] = {
        {"a link to its own folder", db + "/self"},
        {"a second link to it", db + "/again"},
        {"a link back up", db + "/d/up"},
        {"a FIFO", db + "/pipe.xml"},
        {"a link to /dev/zero", db + "/zero.xml"},
        {"a file far too large", db + "/big.xml"},
        {"a plug-in up the tree", "\"../../outside/x.dll\""},
        {"an absolute plug-in", "\"/usr/lib/x.dll\""},
        {"a plug-in behind a backslash", "\"..\\x.dll\""},
    };
    for (const auto& entry : skipped) {
        int lines = 0;
        // Counts the lines that hold both the entry's text and "skipped". Going into a link would
        // log longer paths such as devicedb/self/again, which contain the text of self as well and
        // would push the count above 1.
        for (const std::string& line : log.lines)
            lines +=
                line.find(entry.logged) != std::string::npos && line.find("skipped") != std::string::npos;
        EXPECT_EQ(lines, 1) << entry.what;
    }
}

TEST(VRDeviceDatabaseFolderTest, MissingFolderGivesAnEmptyDatabase) {
    TestSupport::ScratchFolder scratch;
    VRDeviceLookupImpl lookup;
    // The scratch folder exists but devicedb was never made in it. Loading must cope with that and
    // leave a table that can still be searched.
    lookup.LoadDatabase(scratch / "devicedb");
    EXPECT_EQ(lookup.table.GetCount(), 0);
    EXPECT_EQ(lookup.FindDevice("anything"), nullptr);
}

TEST(VRDeviceDatabaseFolderTest, CategoryFindIsDepthFirstPreOrder) {
    VRDeviceLookupImpl lookup;
    const char text[] =
        "<devicecategory><category type=\"1\">A<category type=\"deep\">Same</category></category>"
        "<category type=\"top\">Same</category></devicecategory>";
    // sizeof counts the closing zero of the literal; the 1 taken off keeps it out of the XML text.
    lookup.LoadXmlText(text, sizeof(text) - 1, Tovra::BasicType::String("/db"),
                       Tovra::BasicType::String("c.xml"));
    // Pre-order visits A, then A/Same, then the outer Same, so the entry of type "deep" comes
    // first. A search level by level would meet "top" instead.
    const VRDeviceCategory* found = lookup.FindCategory("Same");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->type.GetText(), "deep");
}

}  // namespace

TEST(VRDeviceDatabaseFolderTest, AFolderBeyondTheDepthLimitIsSkippedWithOneLine) {
    TestSupport::ScratchFolder scratch;
    const std::string db = scratch / "devicedb";
    // Folders 1 to 32 below the database are scanned, the 33rd is not.
    std::string folder = db;
    // Builds devicedb/1/2/.../33 step by step. Last.xml goes into the folder at depth 32, and
    // after the loop the variable names the one at depth 33.
    for (int depth = 1; depth <= 33; ++depth) {
        folder += "/" + std::to_string(depth);
        if (depth == 32)
            WriteTextFile(folder + "/Last.xml", DeviceFile("LAST", "Last.dll"));
    }
    WriteTextFile(folder + "/Beyond.xml", DeviceFile("BEYOND", "Beyond.dll"));
    // Lies one level further down. It must not get a line of its own, since the scan stops at
    // folder 33 and never sees folder 34.
    WriteTextFile(folder + "/34/Further.xml", DeviceFile("FURTHER", "Further.dll"));

    DeviceLogCapture log;
    VRDeviceLookupImpl lookup;
    lookup.LoadDatabase(db);
    EXPECT_NE(lookup.FindDevice("LAST"), nullptr);
    EXPECT_EQ(lookup.FindDevice("BEYOND"), nullptr);
    EXPECT_EQ(lookup.FindDevice("FURTHER"), nullptr);
    int lines = 0;
    for (const std::string& line : log.lines)
        lines += line.find("skipped") != std::string::npos;
    EXPECT_EQ(lines, 1);
    int naming = 0;
    // The blank after the path makes it match only where the path ends: ".../33 " is found,
    // ".../33/34" is not.
    for (const std::string& line : log.lines)
        naming += line.find(folder + " ") != std::string::npos && line.find("skipped") != std::string::npos;
    EXPECT_EQ(naming, 1);
}
