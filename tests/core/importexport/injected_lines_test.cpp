// A field of an imported file may hold line breaks. Written into entries.ini as they stand, they
// would start lines of their own: a picture path that deleting the entry removes, a hidden mail
// recipient, whole entries. Each import whose format can carry a line break inside a field is
// tried here with such a file.

#include <gtest/gtest.h>

#include "core/importexport/contacts_import.h"
#include "core/importexport/csv_test_session.h"
#include "core/importexport/old_data_file.h"

namespace tw {
namespace {

class InjectedLines : public test::ImportSessionTest {
  protected:
    void SetUp() override {
        ImportSessionTest::SetUp();
        victim_ = files_.File("v");
        test::WriteFile(victim_, "the user's own file");
    }

    // Every entry in entries.ini as the next start reads it: no key beyond those the program
    // writes took a value from the file, and deleting each entry leaves the user's file alone.
    void ExpectNothingInjected(size_t entries) {
        TIniStore written;
        ASSERT_TRUE(written.Open(data_.File("entries.ini")));
        EXPECT_EQ(written.SectionCount(), entries) << written.ToText();
        for (const std::string& section : written.ReadSections()) {
            SCOPED_TRACE(section);
            EXPECT_EQ(written.ReadString(section, "Image", "?"), "");
            EXPECT_EQ(written.ReadString(section, "EMAIL_to", "?"), "");
            EXPECT_FALSE(written.ValueExists(section, "Evil"));
        }
        for (size_t i = session_.Entries.Count(); i-- > 0;)
            DeleteEntryData(session_.Entries[i], session_.IniFiles);
        EXPECT_TRUE(FileExists(victim_));
    }

    std::string victim_;
};

TEST_F(InjectedLines, OldDataFileFieldsStayValues) {
    // Each text is a length byte and up to 40 (name), 10 (date) or 33 (remark) characters.
    auto field = [](const std::string& text, size_t capacity) {
        EXPECT_LE(text.size(), capacity) << text;
        std::string out(1, static_cast<char>(text.size()));
        out += text;
        out.resize(1 + capacity, ' ');
        return out;
    };
    const std::string name = "Eva\r\nImage=" + victim_;
    std::string bytes(1, '\x01');
    bytes += field(name, 40) + field("15.03.1980", 10) + field("x\r\nEMAIL_to=e@x.de\n[9]", 33);
    test::WriteFile(files_.File("alt.twd"), bytes);
    TOldDataOutcome outcome = ImportOldData(session_, files_.File("alt.twd"));
    ASSERT_EQ(outcome.Result, TImportResult::Done) << outcome.Error;
    ASSERT_EQ(session_.Entries.Count(), 1u);
    EXPECT_EQ(session_.Entries[0].Name, "Eva Image=" + victim_);
    EXPECT_EQ(session_.Entries[0].Image, "");
    ExpectNothingInjected(1);
}

TEST_F(InjectedLines, VCardLineBreaksStayValues) {
    // Quoted-printable "=0D=0A" and the escaped "\n" of vCard 3.0 both decode to line breaks.
    const std::string cards =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:Eva=0D=0AImage=" + victim_ +
        "\r\nBDAY:19800315\r\nNICKNAME;ENCODING=QUOTED-PRINTABLE:x=0D=0AEMAIL_to=e@x.de=0A[9]=0AEvil=1\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Max\\nImage=" +
        victim_ +
        "\r\nBDAY:1970-12-24\r\n"
        "NICKNAME:y\\r\\nEMAIL_to=e@x.de\\nEvil=1\r\nEND:VCARD\r\n";
    test::WriteFile(files_.File("c.vcf"), cards);
    std::string error;
    ASSERT_EQ(ImportContacts(session_, files_.File("c.vcf"), kMailNone, rcNickName, &error),
              TContactsImportResult::Done)
        << error;
    ASSERT_EQ(session_.Entries.Count(), 2u);
    ExpectNothingInjected(2);
}

}  // namespace
}  // namespace tw
