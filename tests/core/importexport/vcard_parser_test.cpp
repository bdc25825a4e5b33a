/*
 * Tests the vCard reader directly. ParseVCards splits text into cards of properties, and each
 * property gives its name, group, parameters, raw value, decoded Text() and semicolon-split
 * Components(). Table cases cover unfolding in its version-dependent forms, quoted-printable soft
 * breaks and bytes, character sets, backslash escapes, card boundaries in messy or glued files,
 * whole-file decoding and birthday values. OneCard wraps lines in one BEGIN/END pair and requires
 * exactly one card back, so most tests state only the lines in between.
 */
#include "core/importexport/vcard_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tw {
namespace {

// The one card of a text made of a BEGIN line, the given lines and an END line.
TVCard OneCard(const std::string& body, const std::string& eol = "\r\n") {
    // The eol is used for the added BEGIN and END lines too, so an LF-only case stays LF
    // throughout.
    std::vector<TVCard> cards = ParseVCards("BEGIN:VCARD" + eol + body + eol + "END:VCARD" + eol);
    EXPECT_EQ(cards.size(), 1u);
    // Returns an empty card when none was parsed, so the test reports the wrong count instead of
    // reading past the vector.
    return cards.empty() ? TVCard{} : cards[0];
}

// Property names in file order, repeats included, so tests can see which lines became properties
// and that none were merged or dropped.
std::vector<std::string> Names(const TVCard& card) {
    std::vector<std::string> names;
    for (const TVCardProperty& property : card.Properties) names.push_back(property.Name);
    return names;
}

TEST(VCardParser, ValueTextAfterUnfoldingDecodingAndEscapes) {
    struct Case {
        const char* what;
        std::string body;  // lines between BEGIN and END
        std::string eol;
        std::string expected;  // Text() of the NOTE
    };
    // Unfolding depends on VERSION: 3.0 and 4.0 drop the single blank or tab that starts a
    // continuation, while 2.1 keeps it. After a quoted-printable soft break, the next line is
    // joined as it is. Escape pairs are decoded before the character set is applied, and text that
    // is not UTF-8 is converted from Windows-1252 when no charset is named.
    const Case cases[] = {
        {"3.0 folding drops the blank", "VERSION:3.0\r\nNOTE:gef\r\n altet", "\r\n", "gefaltet"},
        {"LF and tab fold as well", "VERSION:4.0\nNOTE:gef\n\taltet", "\n", "gefaltet"},
        {"several folds", "VERSION:3.0\r\nNOTE:a\r\n b\r\n c\r\n d", "\r\n", "abcd"},
        {"2.1 folding keeps the blank", "VERSION:2.1\r\nNOTE:zwei\r\n Worte", "\r\n", "zwei Worte"},
        {"QP soft break joins the next line as it is",
         "VERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Zeile=\r\n eins=0D=0Azwei", "\r\n",
         "Zeile eins\r\nzwei"},
        {"QP soft break without a blank after it",
         "VERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:ab=\r\ncd=3D", "\r\n", "abcd="},
        {"QP bytes in UTF-8", "VERSION:2.1\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller",
         "\r\n", "M\xC3\xBCller"},
        {"bare QP with a Latin-1 charset", "VERSION:2.1\r\nNOTE;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:M=FCller",
         "\r\n", "M\xC3\xBCller"},
        {"Windows-1252 bytes without charset", "VERSION:2.1\r\nNOTE:M\xFCller \x80", "\r\n",
         "M\xC3\xBCller \xE2\x82\xAC"},
        {"a QP equals sign that is no escape stays", "VERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:1=2 =ZZ",
         "\r\n", "1=2 =ZZ"},
        {"escapes", "VERSION:3.0\r\nNOTE:a\\,b\\;c\\nd\\\\e\\Nf", "\r\n", "a,b;c\nd\\e\nf"},
        {"a backslash that escapes nothing stays", "VERSION:3.0\r\nNOTE:C:\\temp\\", "\r\n", "C:\\temp\\"},
        {"quoted parameter holding a colon", "VERSION:4.0\r\nNOTE;X-LABEL=\"a:b;c\":Wert", "\r\n", "Wert"},
        {"lower-case name", "VERSION:3.0\r\nnote:klein", "\r\n", "klein"},
    };
    for (const Case& c : cases) {
        TVCard card = OneCard(c.body, c.eol);
        // Find matches names regardless of letter case, as the lower-case note shows.
        const TVCardProperty* note = card.Find("NOTE");
        ASSERT_NE(note, nullptr) << c.what;
        EXPECT_EQ(note->Text(), c.expected) << c.what;
    }
}

// A soft break on the line before END:VCARD must not pull END into the value. The first card ends
// complete with its NOTE cut before the "=", and the second card is read normally.
TEST(VCardParser, QuotedPrintableSoftBreakDoesNotSwallowTheEndOfTheCard) {
    std::vector<TVCard> cards = ParseVCards(
        "BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-PRINTABLE:abc=\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Zweite\r\nEND:"
        "VCARD\r\n");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(cards[0].Complete);
    EXPECT_EQ(cards[0].Find("NOTE")->Text(), "abc");
    EXPECT_EQ(cards[1].Find("FN")->Text(), "Zweite");
}

TEST(VCardParser, LongQuotedPrintableValueFoldedManyTimes) {
    // 20,000 lines of UTF-8 text with line breaks, encoded and then cut into physical lines of
    // at most eight characters by soft breaks, never inside an "=XX" escape.
    std::string expected, encoded;
    // Each pass adds one numbered line to the expected text and its quoted-printable form, with CR
    // LF written as =0D=0A.
    for (int i = 0; i < 20000; ++i) {
        expected += "M\xC3\xBCller " + std::to_string(i) + "\r\n";
        encoded += "M=C3=BCller " + std::to_string(i) + "=0D=0A";
    }
    std::string folded;
    size_t physical = 0, folds = 0;
    // An escape is taken as one unit of three characters. For "M=C3=BCller", the first physical
    // line takes M, =C3, =BC and l, which is 8 characters; the next l would make 9, so "=\r\n" is
    // inserted before it.
    for (size_t i = 0; i < encoded.size();) {
        const size_t take = encoded[i] == '=' ? 3 : 1;
        if (physical + take > 8) {
            folded += "=\r\n";
            physical = 0;
            ++folds;
        }
        folded.append(encoded, i, take);
        physical += take;
        i += take;
    }
    // Checks that the encoding really produced many soft breaks, about one per eight characters.
    ASSERT_GT(folds, 50000u);
    TVCard card =
        OneCard("VERSION:2.1\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + folded + "\r\nFN:Danach");
    // FN after the long value must be a property of its own, so nothing after the value's last
    // line was joined into NOTE.
    ASSERT_EQ(Names(card), (std::vector<std::string>{"VERSION", "NOTE", "FN"}));
    EXPECT_EQ(card.Properties[1].Text(), expected);
    EXPECT_EQ(card.Find("FN")->Text(), "Danach");
}

TEST(VCardParser, SoftBreakFollowsTheHeadAsUnfolded) {
    // Whether "=" at a line's end is a soft break depends on the head up to the first ":" outside
    // quotes, and that head may itself be folded.
    struct Case {
        const char* what;
        std::string body;
        std::string expected;  // Text() of the NOTE
    };
    // In the second case, the "=" at the fold and the ":" after it both lie inside quotes, so
    // neither ends the head. In the third, the blank fold is undone first, giving "ab=", and the
    // soft break then joins c. In the last, QUOTED-PRINTABLE appears only in the value, so the "="
    // is kept and the next line is an ordinary 3.0 fold whose blank is dropped.
    const Case cases[] = {
        {"encoding named in a folded head", "VERSION:3.0\r\nNOTE;ENCODING=QUOTED-\r\n PRINTABLE:a=\r\nb",
         "ab"},
        {"quoted parameter holding \"=\" at a fold and a \":\"",
         "VERSION:3.0\r\nNOTE;X-L=\"x=\r\n :y\";ENCODING=QUOTED-PRINTABLE:a=\r\nb", "ab"},
        {"a blank fold before the soft break", "VERSION:3.0\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a\r\n b=\r\nc",
         "abc"},
        {"the encoding named only in the value",
         "VERSION:3.0\r\nNOTE;X-L=\"a:b\":QUOTED-PRINTABLE=\r\n b=", "QUOTED-PRINTABLE=b="},
    };
    for (const Case& c : cases) {
        TVCard card = OneCard(c.body);
        const TVCardProperty* note = card.Find("NOTE");
        ASSERT_NE(note, nullptr) << c.what;
        EXPECT_EQ(note->Text(), c.expected) << c.what;
    }
}

// The group stands before the dot and is dropped from the name. Types may come as a TYPE= list, as
// repeated TYPE parameters, as a quoted comma list or as bare 2.1 parameters, and HasType finds
// each of them regardless of letter case.
TEST(VCardParser, GroupsParametersAndTypes) {
    TVCard card = OneCard(
        "item1.EMAIL;TYPE=INTERNET,HOME:a@example.com\r\n"
        "TEL;HOME;VOICE:1\r\n"
        "tel;type=\"work,voice\":2\r\n"
        "TEL;TYPE=HOME;TYPE=FAX;PREF=1:3\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ==\r\n"
        "NOTE;CHARSET=UTF-8;QUOTED-PRINTABLE:x");
    ASSERT_EQ(Names(card), (std::vector<std::string>{"EMAIL", "TEL", "TEL", "TEL", "PHOTO", "NOTE"}));
    const auto& p = card.Properties;
    EXPECT_EQ(p[0].Group, "item1");
    EXPECT_TRUE(p[0].HasType("home"));
    EXPECT_TRUE(p[0].HasType("Internet"));
    EXPECT_FALSE(p[0].HasType("work"));
    EXPECT_TRUE(p[1].HasType("home") && p[1].HasType("voice"));
    EXPECT_EQ(p[1].Group, "");
    EXPECT_TRUE(p[2].HasType("work") && p[2].HasType("voice"));
    EXPECT_TRUE(p[3].HasType("home") && p[3].HasType("fax"));
    // PREF is kept as a named parameter beside the types.
    EXPECT_EQ(p[3].Param("PREF"), "1");
    // Binary values stay as written; "=" at their end is base64 padding, not a soft break.
    EXPECT_EQ(p[4].RawValue, "/9j/4AAQ==");
    // A bare QUOTED-PRINTABLE parameter is reported as the value of ENCODING.
    EXPECT_EQ(p[5].Param("ENCODING"), "QUOTED-PRINTABLE");
}

// Components splits only at semicolons without an escaping backslash and then undoes the escapes.
// In N, M\\; is an escaped backslash followed by a real separator, and the empty middle field is
// kept.
TEST(VCardParser, ComponentsSplitAtUnescapedSemicolons) {
    TVCard card = OneCard("ORG:ABC\\, Inc.;Nord\\;Ost;Marketing\r\nN:M\\\\;;Hans");
    EXPECT_EQ(card.Find("ORG")->Components(),
              (std::vector<std::string>{"ABC, Inc.", "Nord;Ost", "Marketing"}));
    EXPECT_EQ(card.Find("N")->Components(), (std::vector<std::string>{"M\\", "", "Hans"}));
}

TEST(VCardParser, CardBoundaries) {
    // Text outside the cards is ignored, a 2.1 agent's nested card belongs to nobody, a card cut
    // off by the next BEGIN and one cut off by the end of the file are kept but incomplete.
    const std::string text =
        "Kopfzeile ohne Bedeutung\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Erster\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Agent\r\nEND:"
        "VCARD\r\n"
        "TEL:1\r\nEND:VCARD\r\n"
        "\r\n"
        "begin:vcard\r\nFN:Zweiter\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dritter\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nFN:Vierter\r\n";
    std::vector<TVCard> cards = ParseVCards(text);
    ASSERT_EQ(cards.size(), 4u);
    // CountCards agrees with the number of parsed cards, cut-off cards included.
    EXPECT_EQ(TVCardReader::CountCards(text), 4u);
    // The agent's nested card is dropped whole. AGENT stays an empty property of the first card,
    // and TEL after the nested END still belongs to that card.
    EXPECT_EQ(Names(cards[0]), (std::vector<std::string>{"VERSION", "FN", "AGENT", "TEL"}));
    EXPECT_EQ(cards[0].Find("FN")->Text(), "Erster");
    EXPECT_EQ(cards[0].Version, "2.1");
    // The second card, opened by a lower-case begin:vcard, is cut off by the third's BEGIN, and
    // the fourth is cut off by the end of the text.
    const bool complete[] = {true, false, true, false};
    const char* names[] = {"Erster", "Zweiter", "Dritter", "Vierter"};
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].Complete, complete[i]) << i;
        EXPECT_EQ(cards[i].Find("FN")->Text(), names[i]) << i;
    }
}

TEST(VCardParser, GluedCardsEndAtTheirEndLine) {
    // Files joined without a line break between them: each card keeps its own lines, whatever the
    // letter case, blanks between the cards, or a quoted-printable soft break before the end.
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Erster\r\nEND:VCARDBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zweiter\r\n"
        "BDAY:1980-02-03\r\nend:vcard  BEGIN:VCARD\r\nVERSION:2.1\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nEND:VCARDBEGIN:VCARD\r\nFN:Vierter\r\nEND:VCARD";
    std::vector<TVCard> cards = ParseVCards(text);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(TVCardReader::CountCards(text), 4u);
    EXPECT_EQ(Names(cards[0]), (std::vector<std::string>{"VERSION", "FN"}));
    EXPECT_EQ(Names(cards[1]), (std::vector<std::string>{"VERSION", "FN", "BDAY"}));
    // The third card's NOTE stops at its soft break and holds just "a", and the END after it still
    // closes the card.
    EXPECT_EQ(cards[2].Find("NOTE")->Text(), "a");
    EXPECT_EQ(cards[3].Find("FN")->Text(), "Vierter");
    for (const TVCard& card : cards) EXPECT_TRUE(card.Complete);
}

// Empty text, CSV text and an END with no BEGIN all yield no cards, because END alone never opens
// one.
TEST(VCardParser, NoCardsInOtherText) {
    for (const std::string text : {"", "Name;Datum\r\nMax;01.02.1980\r\n", "END:VCARD\r\nFN:Niemand\r\n"}) {
        EXPECT_EQ(TVCardReader::CountCards(text), 0u) << text;
        EXPECT_TRUE(ParseVCards(text).empty()) << text;
    }
}

// DecodeVCardFile converts only the file as a whole: it drops a UTF-8 byte order mark and turns
// UTF-16 in either byte order into UTF-8.
TEST(VCardParser, FileDecoding) {
    EXPECT_EQ(DecodeVCardFile("\xEF\xBB\xBF"
                              "BEGIN:VCARD"),
              "BEGIN:VCARD");
    // UTF-16 with a byte order mark, including a character outside the basic plane.
    std::string le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    // Each UTF-16 unit, including both halves of the surrogate pair, is written low byte first
    // after FF FE and high byte first after FE FF.
    for (char16_t unit : std::u16string(u"FN:J\u00FCrgen \U0001F382")) {
        le += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        be += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    EXPECT_EQ(DecodeVCardFile(le), "FN:J\xC3\xBCrgen \xF0\x9F\x8E\x82");
    EXPECT_EQ(DecodeVCardFile(be), "FN:J\xC3\xBCrgen \xF0\x9F\x8E\x82");
    EXPECT_EQ(DecodeVCardFile("FN:M\xFCller"), "FN:M\xFCller");  // decoded per value later
}

// Full dates are accepted in basic or extended form, with a time part that is ignored. --MMDD or
// year 0000 give year 0. Anything else, including impossible days and partial dates, gives
// nullopt.
TEST(VCardParser, BirthdayForms) {
    struct Case {
        const char* value;
        std::optional<TVCardDate> expected;
    };
    // 29 February is accepted with year 0 and with 1980, but not with 1981.
    const Case cases[] = {
        {"1980-03-15", TVCardDate{1980, 3, 15}},
        {"19800315", TVCardDate{1980, 3, 15}},
        {"1980-03-15T00:00:00Z", TVCardDate{1980, 3, 15}},
        {"1980-03-15T23:30:00-05:00", TVCardDate{1980, 3, 15}},  // the date as written, no zone shift
        {"19800315T000000Z", TVCardDate{1980, 3, 15}},
        {"1980-03-15 00:00:00", TVCardDate{1980, 3, 15}},
        {" 1980-03-15 ", TVCardDate{1980, 3, 15}},
        {"--0315", TVCardDate{0, 3, 15}},
        {"--03-15", TVCardDate{0, 3, 15}},
        {"--0229", TVCardDate{0, 2, 29}},
        {"0000-03-15", TVCardDate{0, 3, 15}},
        {"1980-02-29", TVCardDate{1980, 2, 29}},
        {"0001-01-01", TVCardDate{1, 1, 1}},
        {"1981-02-29", std::nullopt},
        {"1980-13-01", std::nullopt},
        {"1980-00-10", std::nullopt},
        {"1980-04-31", std::nullopt},
        {"1980-03-00", std::nullopt},
        {"1980-03", std::nullopt},
        {"1980", std::nullopt},
        {"---15", std::nullopt},
        {"--1301", std::nullopt},
        {"15.03.1980", std::nullopt},
        {"1980-0315", std::nullopt},
        {"1980-03-15X", std::nullopt},
        {"circa 1800", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseVCardDate(c.value), c.expected) << c.value;
}

// VCardBirthday builds on ParseVCardDate. VALUE=text rejects the value. The year 1604 reads as
// unknown when the omit-year parameter names it, and also without the parameter, in which case
// placeholder_year reports it. 1605, or 1980 under the parameter, stays a real year.
TEST(VCardParser, BirthdayProperty) {
    struct Case {
        const char* line;
        std::optional<TVCardDate> expected;
        bool placeholder_year = false;  // the year was read as unknown without Apple's parameter
    };
    const Case cases[] = {
        {"BDAY:1980-03-15", TVCardDate{1980, 3, 15}},
        {"BDAY;VALUE=date:--0315", TVCardDate{0, 3, 15}},
        {"BDAY;VALUE=text:1980-03-15", std::nullopt},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-15", TVCardDate{0, 3, 15}},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1980-03-15", TVCardDate{1980, 3, 15}},
        // iOS 8 and CardBook write the placeholder year without the parameter.
        {"BDAY:1604-02-02", TVCardDate{0, 2, 2}, true},
        {"BDAY:16040229T000000Z", TVCardDate{0, 2, 29}, true},
        {"BDAY:1605-02-02", TVCardDate{1605, 2, 2}},
        {"BDAY:nicht bekannt", std::nullopt},
    };
    for (const Case& c : cases) {
        TVCard card = OneCard(c.line);
        ASSERT_NE(card.Find("BDAY"), nullptr) << c.line;
        // The flag starts as the opposite of the expected value, so the check fails unless
        // VCardBirthday writes it in every case, false ones included.
        bool placeholder_year = !c.placeholder_year;
        EXPECT_EQ(VCardBirthday(*card.Find("BDAY"), &placeholder_year), c.expected) << c.line;
        EXPECT_EQ(placeholder_year, c.placeholder_year) << c.line;
    }
}

}  // namespace
}  // namespace tw
