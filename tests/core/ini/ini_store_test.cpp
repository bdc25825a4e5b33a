#include "core/ini/ini_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

TEST(IniStore, ReadsTheFormatAndWritesItBackNormalised) {
    TTempDir dir;
    // LF-only lines, text before the first section, a ";" line, a line without "=", the 0x1A
    // end-of-file line, blanks around "=", a repeated key and a repeated section.
    WriteFile(dir.File("a.ini"),
              "stray=1\n[1]\nName=Anna\n;note=x\nno equals sign\nname=second\n\x1A\n key = v \n"
              "[Empty]\n[1]\nName=Dropped\n[2]\r\nName=Bert\r\n");
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));

    EXPECT_EQ(store.ReadSections(), (std::vector<std::string>{"1", "Empty", "2"}));
    EXPECT_EQ(store.ReadString("1", "NAME", "?"), "Anna");  // first key wins, any case
    EXPECT_EQ(store.ReadString("1", ";note", "?"), "x");    // no comment handling
    EXPECT_EQ(store.ReadString("1", " key ", "?"), " v ");  // nothing trimmed
    EXPECT_FALSE(store.ValueExists("1", "key"));
    EXPECT_FALSE(store.ValueExists("", "stray"));
    EXPECT_EQ(store.ReadSection("1"), (std::vector<std::string>{"Name", ";note", "name", " key "}));
    EXPECT_TRUE(store.SectionExists("empty"));
    EXPECT_TRUE(store.Modified()) << "the repeated section makes the file count as changed";

    ASSERT_TRUE(store.UpdateFile());
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(ReadFile(dir.File("a.ini")),
              "[1]\r\nName=Anna\r\n;note=x\r\nno equals sign\r\nname=second\r\n key = v \r\n\r\n"
              "[2]\r\nName=Bert\r\n\r\n");
}

TEST(IniStore, WritesOnlyWhatReallyChanged) {
    TTempDir dir;
    WriteFile(dir.File("a.ini"), "[S]\r\nKey=1\r\n\r\n");
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));

    store.WriteInteger("s", "KEY", 1);
    EXPECT_FALSE(store.Modified()) << "same text";
    store.WriteString("S", "Key", "2");
    EXPECT_TRUE(store.Modified());
    store.WriteString("New", "K", "v");  // new section at the end, new key at the end
    store.WriteString("S", "Other", "x");
    EXPECT_EQ(store.ToText(), "[S]\r\nKey=2\r\nOther=x\r\n\r\n[New]\r\nK=v\r\n\r\n");

    // Nothing reaches the disk before a write-back point.
    EXPECT_EQ(ReadFile(dir.File("a.ini")), "[S]\r\nKey=1\r\n\r\n");
    ASSERT_TRUE(store.WriteBackPoint());
    EXPECT_EQ(ReadFile(dir.File("a.ini")), store.ToText());
}

TEST(IniStore, ErasedSectionComesBackAtTheEnd) {
    TIniStore store;
    store.Parse("[0]\r\nA=1\r\n[1]\r\nA=2\r\n");
    store.EraseSection("0");
    EXPECT_FALSE(store.SectionExists("0"));
    EXPECT_EQ(store.SectionCount(), 1u);
    store.WriteString("0", "A", "3");
    EXPECT_EQ(store.ReadSections(), (std::vector<std::string>{"1", "0"}));
    store.DeleteKey("1", "a");
    EXPECT_EQ(store.ToText(), "[0]\r\nA=3\r\n\r\n") << "a section without lines is not written";
}

TEST(IniStore, ReadsNumbersLikeTheProgramWritesThem) {
    struct Case {
        const char* value;
        int integer;   // read with default -7
        bool boolean;  // read with default false
    } cases[] = {
        {"12", 12, true},
        {"-3", -3, true},
        {"0x1", 1, true},
        {"0X1f", 31, true},
        {"0", 0, false},
        {"abc", -7, false},
        {"", -7, false},
        {" 5", -7, false},
        {"5 ", -7, false},
        {"0x", -7, false},
        {"99999999999", -7, false},
        {"0xFFFFFFFF", -1, true},
    };
    for (const Case& c : cases) {
        TIniStore store;
        store.WriteString("S", "K", c.value);
        EXPECT_EQ(store.ReadInteger("S", "K", -7), c.integer) << c.value;
        EXPECT_EQ(store.ReadBool("S", "K", false), c.boolean) << c.value;
    }
}

TEST(IniStore, ReadsWindows1252AndWritesUtf8) {
    TTempDir dir;
    WriteFile(dir.File("a.ini"), "[M\xFCller]\r\nName=J\xFCrgen \x80\r\n\xC4nderung\xC4=ja\r\n");
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));
    EXPECT_EQ(store.ReadString("MÜLLER", "Name", ""), "Jürgen €");
    EXPECT_EQ(store.ReadString("Müller", "änderungä", ""), "ja") << "accented letters compare without case";
    store.DeleteKey("Müller", "ÄNDERUNGÄ");
    store.WriteString("Müller", "Name", "Jürgen");
    ASSERT_TRUE(store.UpdateFile());
    EXPECT_EQ(ReadFile(dir.File("a.ini")), "[Müller]\r\nName=Jürgen\r\n\r\n");
}

TEST(IniStore, BigSectionsFindTheFirstKeyAfterChanges) {
    TIniStore store;
    std::string text = "[Rem]\r\n";
    for (int i = 0; i < 200; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "k7=repeat\r\n";
    store.Parse(text);
    EXPECT_EQ(store.ReadString("rem", "K7", ""), "7");
    store.DeleteKey("Rem", "K7");
    EXPECT_EQ(store.ReadString("Rem", "K7", ""), "repeat") << "the repeat is now the first";
    store.WriteString("Rem", "New", "x");
    EXPECT_EQ(store.ReadString("Rem", "new", ""), "x");
    EXPECT_EQ(store.ReadString("Rem", "K199", ""), "199");
    EXPECT_FALSE(store.ValueExists("Rem", "K200"));
}

TEST(IniStore, MissingFileIsEmptyAndCreatedOnFirstWrite) {
    TTempDir dir;
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("new.ini")));
    EXPECT_EQ(store.SectionCount(), 0u);
    ASSERT_TRUE(store.UpdateFile());
    EXPECT_FALSE(FileExists(dir.File("new.ini"))) << "nothing changed, nothing written";
    store.WriteString("S", "K", "V");
    ASSERT_TRUE(store.UpdateFile());
    EXPECT_EQ(ReadFile(dir.File("new.ini")), "[S]\r\nK=V\r\n\r\n");
}

TEST(IniStore, FailedWriteBackKeepsTheOldFileAndTheChanges) {
    TTempDir dir;
    std::string original = "[S]\r\nK=" + std::string(100, 'o') + "\r\n\r\n";
    WriteFile(dir.File("a.ini"), original);
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));
    store.WriteString("S", "K", std::string(100000, 'n'));

    // A file-size limit makes the write fail half-way, as a full disk would.
    std::string error;
    bool written = false;
    {
        test::TFileSizeLimit full_disk(4096);
        written = store.UpdateFile(&error);
    }

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("a.ini"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(dir.File("a.ini")), original);
    EXPECT_TRUE(store.Modified());
    ASSERT_TRUE(store.UpdateFile(&error)) << error;
    EXPECT_EQ(store.ReadString("S", "K", "").size(), 100000u);
    EXPECT_EQ(ReadFile(dir.File("a.ini")).size(), 100000u + 11);
}

TEST(IniStore, DeferredWriteBackWritesOnceAtTheEnd) {
    TTempDir dir;
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));
    {
        TDeferredWriteBack outer(store);
        {
            TDeferredWriteBack inner(store);
            store.WriteString("S", "K", "1");
            ASSERT_TRUE(store.WriteBackPoint());
        }
        EXPECT_FALSE(FileExists(dir.File("a.ini"))) << "held off while the outer operation runs";
    }
    EXPECT_EQ(ReadFile(dir.File("a.ini")), "[S]\r\nK=1\r\n\r\n");
}

TEST(IniStore, DirectoryInsteadOfFileIsAnError) {
    TTempDir dir;
    TIniStore store;
    std::string error;
    EXPECT_FALSE(store.Open(dir.Path(), &error));
    EXPECT_FALSE(error.empty());
}

// A value read from a hostile file may hold line breaks; written back raw it would start lines of
// its own, and the first repeated key wins on read: "x\r\nImage=/home/u/thesis.odt" would set a
// picture that deleting the entry then removes. Other control characters go as well: a tab would
// shift the columns of a list, an escape sequence reach a terminal.
TEST(IniStore, ControlCharactersInKeysValuesAndSectionsBecomeBlanks) {
    TTempDir dir;
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));
    store.WriteString("1", "Remark", "x\r\nImage=/home/u/thesis.odt");
    store.WriteString("1", "Name", "a\nb\rc\n\rd");
    store.WriteString("1", "Note", "Tab\tEsc\x1b[31mDel\x7f");
    store.WriteString("1", "Ev\nil", "1");
    store.WriteString("2\r\n[3]", "Name", "Bert");
    store.AppendLine("4", "Key=v\r\n[5]");
    ASSERT_TRUE(store.UpdateFile());

    EXPECT_EQ(ReadFile(dir.File("a.ini")),
              "[1]\r\nRemark=x Image=/home/u/thesis.odt\r\nName=a b c  d\r\nNote=Tab Esc [31mDel \r\n"
              "Ev il=1\r\n\r\n"
              "[2 [3]]\r\nName=Bert\r\n\r\n[4]\r\nKey=v [5]\r\n\r\n");
    TIniStore again;
    ASSERT_TRUE(again.Open(dir.File("a.ini")));
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"1", "2 [3]", "4"}));
    EXPECT_FALSE(again.ValueExists("1", "Image"));
    EXPECT_EQ(again.ReadString("1", "Remark", "?"), "x Image=/home/u/thesis.odt");
}

// Another program (a second instance, an editor) replaced or rewrote the file after this store
// read it: writing back would silently drop its changes.
TEST(IniStore, FileChangedOnDiskIsNotOverwritten) {
    struct Case {
        const char* label;
        void (*change)(const std::string& path);
    } cases[] = {
        {"replaced",
         [](const std::string& path) {
             ASSERT_TRUE(WriteFileAtomically(path, "[9]\r\nName=Other\r\n", nullptr));
         }},
        {"rewritten in place",
         [](const std::string& path) { WriteFile(path, "[9]\r\nName=Other, longer\r\n"); }},
        {"created", [](const std::string& path) { WriteFile(path, "[9]\r\nName=Other\r\n"); }},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TTempDir dir;
        const std::string path = dir.File("a.ini");
        if (std::string(c.label) != "created") WriteFile(path, "[1]\r\nName=Anna\r\n");
        TIniStore store;
        ASSERT_TRUE(store.Open(path));
        store.WriteString("1", "Name", "Mine");
        c.change(path);
        const std::string theirs = FileExists(path) ? ReadFile(path) : "";
        std::string error;
        EXPECT_FALSE(store.UpdateFile(&error));
        EXPECT_NE(error.find("changed by another program"), std::string::npos) << error;
        EXPECT_EQ(FileExists(path) ? ReadFile(path) : "", theirs);
        EXPECT_TRUE(store.Modified()) << "the change stays in memory";
    }
    // Its own write-backs follow each other without complaint.
    TTempDir dir;
    TIniStore store;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));
    for (const char* name : {"One", "Two", "Three"}) {
        store.WriteString("1", "Name", name);
        std::string error;
        EXPECT_TRUE(store.UpdateFile(&error)) << error;
    }
}

// 3 MB of byte 0x80 are not UTF-8; as Windows-1252 each byte becomes the three bytes of "€". The
// bound is checked before decoding, so such a file costs no memory.
TEST(IniStore, TextLargerThanTheBoundIsRefusedBeforeDecoding) {
    const size_t raw = TIniStore::kMaxTextBytes / 3 + 1;
    std::string bytes = "[1]\r\nName=";
    bytes.append(raw, '\x80');
    TIniStore store;
    std::string error;
    EXPECT_FALSE(store.Parse(bytes, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(store.SectionCount(), 0u);
    // Just under the bound it is read.
    std::string fits = "[1]\r\nName=";
    fits.append(1000, '\x80');
    EXPECT_TRUE(store.Parse(fits, &error));
    EXPECT_EQ(store.ReadString("1", "Name", "").size(), 3000u);
}

// WriteValues writes a new section in one piece; whatever is done with the store afterwards must
// give the text of the same values written key by key.
TEST(IniStore, WriteValuesGivesWhatWritingKeyByKeyGives) {
    using TValues = std::vector<TIniStore::TValue>;
    struct Case {
        const char* what;
        const char* section;
        TValues values;
    };
    const std::string file = "[1]\r\nName=Anna\r\n\r\n[Gone]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n\r\n";
    const std::vector<Case> cases = {
        {"a new section", "2", {{"Name", "Bert"}, {"Date", "01.02.1990"}, {"Empty", ""}, {"", "x"}}},
        {"a section of the file", "1", {{"name", "Carl"}, {"Remark", "neu"}}},
        {"an erased section", "Gone", {{"A", "3"}}},
        {"a value with line breaks", "3", {{"Name", "Dora\r\nEva\nFritz"}, {"Date", "x"}}},
        {"a key written twice", "4", {{"Name", "Gerd"}, {"NAME", "Hans"}}},
        {"a key holding =", "5", {{"K=1", "v"}, {"K", "w"}}},
        {"a new name with a line break", "6\n7", {{"K", "v"}}},
        {"no values", "8", {}},
        {"keys of one length and ends", "9", {{"REM_T1", "1"}, {"REM_T2", "0"}, {"rem_t1", "0"}}},
        {"keys apart only by the case of an accent", "10", {{"K\xC3\xA4se", "1"}, {"K\xC3\x84se", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIniStore quick, keywise;
        ASSERT_TRUE(quick.Parse(file));
        ASSERT_TRUE(keywise.Parse(file));
        quick.EraseSection("Gone");
        keywise.EraseSection("Gone");
        quick.WriteValues(c.section, c.values);
        for (const TIniStore::TValue& value : c.values)
            keywise.WriteString(c.section, value.Key, value.Value);
        EXPECT_EQ(quick.ToText(), keywise.ToText());
        EXPECT_EQ(quick.Modified(), keywise.Modified());
        EXPECT_EQ(quick.ReadSections(), keywise.ReadSections());
        EXPECT_EQ(quick.ReadSectionLines(c.section), keywise.ReadSectionLines(c.section));
        for (const TIniStore::TValue& value : c.values)
            EXPECT_EQ(quick.ReadString(c.section, value.Key, "?"),
                      keywise.ReadString(c.section, value.Key, "?"));
        // Later changes see the same lines: a key changed and one added, a key deleted, a line
        // appended, another section changed, and last the section erased.
        for (TIniStore* store : {&quick, &keywise}) {
            store->WriteString(c.section, "Date", "02.03.2000");
            store->WriteString(c.section, "Added", "1");
            store->DeleteKey(c.section, "Empty");
            store->AppendLine(c.section, "no equals sign");
            store->WriteString("Other", "B", "5");
        }
        EXPECT_EQ(quick.ToText(), keywise.ToText());
        EXPECT_EQ(quick.ReadString(c.section, "date", "?"), keywise.ReadString(c.section, "date", "?"));
        quick.EraseSection(c.section);
        keywise.EraseSection(c.section);
        EXPECT_EQ(quick.ToText(), keywise.ToText());
    }
}

// The number for a new entry: the lowest whose decimal text names no section, whichever way the
// sections came (read, written key by key, written whole, erased).
TEST(IniStore, LowestFreeNumberSeesEverySectionAddedOrErased) {
    TIniStore store;
    ASSERT_TRUE(store.Parse("[0]\r\nA=1\r\n[007]\r\nA=1\r\n[2]\r\nA=1\r\n"));
    EXPECT_EQ(store.LowestFreeNumber(), 1);  // "007" is not the text of 7
    store.WriteString("1", "A", "1");
    EXPECT_EQ(store.LowestFreeNumber(), 3);
    const TIniStore::TValue value[] = {{"A", "1"}};
    store.WriteValues("3", value);
    EXPECT_EQ(store.LowestFreeNumber(), 4);
    // Past the highest number so far: sections written after that still count.
    store.WriteValues("4", value);
    EXPECT_EQ(store.LowestFreeNumber(), 5);
    store.WriteString("5", "A", "1");
    store.WriteValues("6", value);
    EXPECT_EQ(store.LowestFreeNumber(), 7);
    store.EraseSection("2");
    EXPECT_EQ(store.LowestFreeNumber(), 2);
    store.WriteString("2", "A", "1");
    EXPECT_EQ(store.LowestFreeNumber(), 7);
    store.WriteString("7", "A", "1");
    EXPECT_EQ(store.LowestFreeNumber(), 8);
}

// Many new sections written whole, read key by key as loading reads them, and written back.
TEST(IniStore, SectionsWrittenWholeReadAndWriteBackAsWritten) {
    TTempDir dir;
    TIniStore store, expected;
    ASSERT_TRUE(store.Open(dir.File("a.ini")));
    store.ReserveForWrites(50, 10);
    for (int id = 0; id < 50; ++id) {
        const std::string name = std::to_string(id), value = "value " + name;
        const TIniStore::TValue values[] = {{"Name", value}, {"Number", name}, {"Last", "x"}};
        store.WriteValues(name, values);
        for (const TIniStore::TValue& v : values) expected.WriteString(name, v.Key, v.Value);
    }
    EXPECT_EQ(store.SectionCount(), 50u);
    EXPECT_EQ(store.LowestFreeNumber(), 50);
    for (int id : {0, 17, 49, 17}) {
        EXPECT_EQ(store.ReadString(std::to_string(id), "NAME", "?"), "value " + std::to_string(id));
        EXPECT_EQ(store.ReadInteger(std::to_string(id), "Number", -1), id);
        EXPECT_FALSE(store.ValueExists(std::to_string(id), "Missing"));
    }
    ASSERT_TRUE(store.UpdateFile());
    EXPECT_EQ(ReadFile(dir.File("a.ini")), expected.ToText());
}

TEST(IniStore, OnlyWholeBracketedLinesStartSections) {
    // A "[" inside a value, or at the start of a line that does not end in "]", belongs to the
    // section it stands in; the last header may end the file without a line end.
    TIniStore store;
    ASSERT_TRUE(store.Parse("[1]\r\nRemark=[x]\r\n[half\r\nText=a\n[b]c\r\n[2]\r\n\r\n[3]"));
    EXPECT_EQ(store.ReadSections(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(store.ReadSectionLines("1"),
              (std::vector<std::string>{"Remark=[x]", "[half", "Text=a", "[b]c"}));
    EXPECT_EQ(store.ReadString("1", "text", "?"), "a");
    EXPECT_EQ(store.ToText(), "[1]\r\nRemark=[x]\r\n[half\r\nText=a\r\n[b]c\r\n\r\n")
        << "sections without lines are not written";
}

TEST(IniStore, ReadsOfASectionSeeItsChanges) {
    // All values of a section, then single keys of it, before and after it changes.
    TIniStore store;
    ASSERT_TRUE(store.Parse("[1]\r\nA=1\r\nb=2\r\na=3\r\n[2]\r\nA=9\r\n"));
    std::vector<TIniStore::TValue> values;
    auto texts = [&] {
        std::vector<std::string> out;
        for (const TIniStore::TValue& v : values)
            out.push_back(std::string(v.Key) + "=" + std::string(v.Value));
        return out;
    };
    ASSERT_TRUE(store.ReadValues("1", &values));
    EXPECT_EQ(texts(), (std::vector<std::string>{"A=1", "b=2", "a=3"}));
    EXPECT_EQ(store.ReadString("1", "a", "?"), "1");
    EXPECT_EQ(store.ReadString("1", "B", "?"), "2");
    store.WriteString("1", "B", "changed");
    EXPECT_EQ(store.ReadString("1", "b", "?"), "changed");
    ASSERT_TRUE(store.ReadValues("1", &values));
    EXPECT_EQ(texts(), (std::vector<std::string>{"A=1", "b=changed", "a=3"}));
    EXPECT_EQ(store.ReadString("2", "a", "?"), "9");
    EXPECT_FALSE(store.ReadValues("3", &values));
    EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace tw
