#include "core/text/text_helpers.h"

#include <gtest/gtest.h>

#include "core/test_support.h"
#include "core/text/count_text.h"
#include "core/text/encoding.h"

namespace tw {
namespace {

TEST(TextHelpers, IsValidEMailFollowsThePattern) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"ab@cd.e", true},
        {"a@cd.e", false},
        {"ab@c.e", false},
        {"ab@cd", false},
        {"ab@cd.", false},
        {".b@cd.e", false},
        {"ab.@cd.e", false},
        {"a.b-c@d-e.f.gh", true},
        {"ab@cd.e.", true},
        {"AB@CD.DE", true},
        {"", false},
        {"ab@cd.e f", true},  // anything may follow
        {"anna.schmidt@example.org", true},
        {"ab@@cd.e", false},
        {"äb@cd.e", false},
        {"ab@x@cd.e", true},   // "*" runs over an "@" too
        {"ab@c@d.e", true},
        {"ab@cd.@e.f", true},  // the first "." has no letter after it, a later one has
        {"ab@cd.e@", true},
        {"a@b@cd.e", true},    // the local part may hold an "@"
        {"ab@cde", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidEMail(c.text), c.valid) << c.text;
}

TEST(TextHelpers, FormatFillsLanguageTexts) {
    struct Case {
        const char* pattern;
        std::vector<TFormatArg> args;
        const char* result;  // nullptr: the arguments do not fit
    } cases[] = {
        {"%s, %d Monate", {std::string("30 Jahre"), 11LL}, "30 Jahre, 11 Monate"},
        {"in %d Tagen", {3LL}, "in 3 Tagen"},
        {"100%% %s", {std::string("sicher")}, "100% sicher"},
        {"%1:s %0:s", {std::string("a"), std::string("b")}, "b a"},
        {"[%-4s][%4d][%.3d][%x]", {std::string("ab"), 7LL, 5LL, 255LL}, "[ab  ][   7][005][FF]"},
        {"%d", {std::string("x")}, nullptr},
        {"%s", {1LL}, nullptr},
        {"%s %s", {std::string("x")}, nullptr},
        {"50%", {}, nullptr},
        {"%q", {1LL}, nullptr},
    };
    for (const Case& c : cases) {
        auto out = TryFormat(c.pattern, c.args);
        if (c.result) {
            ASSERT_TRUE(out) << c.pattern;
            EXPECT_EQ(*out, c.result);
        } else {
            EXPECT_FALSE(out) << c.pattern;
            EXPECT_EQ(Format(c.pattern, c.args), c.pattern) << "a faulty text is shown as it is";
        }
    }
}

TEST(TextHelpers, FormatRefusesHugeWidthsAndPrecisions) {
    // A language file may hold any digits; past the bound a text is faulty and shown as it stands,
    // never filled out to gigabytes.
    struct Case {
        const char* pattern;
        std::vector<TFormatArg> args;
        std::optional<std::string> result;  // nothing: faulty
    };
    const std::string x = "x";
    const Case cases[] = {
        {"%999999999999s", {x}, std::nullopt},
        {"%-99999999d", {1LL}, std::nullopt},
        {"%.99999999d", {1LL}, std::nullopt},
        {"%.99999999s", {x}, std::nullopt},
        {"[%.1025x]", {255LL}, std::nullopt},
        {"%1025d", {7LL}, std::nullopt},
        {"%1:99999s", {x, x}, std::nullopt},
        {"%99999999999999999999999s", {x}, std::nullopt},  // past size_t, not read as 0
        {"%18446744073709551616:s", {x}, std::nullopt},    // 2^64, not argument 0
        {"%00005d|%.0003d", {7LL, 7LL}, "    7|007"},      // the value counts, not the digits
        {"%1024d", {7LL}, std::string(1023, ' ') + "7"},
        {"%-1024s|", {x}, "x" + std::string(1023, ' ') + "|"},
        {"%.1024d", {7LL}, std::string(1023, '0') + "7"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> out = TryFormat(c.pattern, c.args);
        // Compared as a whole, so that a text filled out to megabytes is not printed.
        EXPECT_TRUE(out == c.result) << c.pattern << " gave " << (out ? out->size() : 0) << " bytes";
        EXPECT_TRUE(Format(c.pattern, c.args) == c.result.value_or(c.pattern)) << c.pattern;
    }
}

TEST(TextHelpers, CountAndVersionTexts) {
    test::TTestLanguage language({{26, "Keine Einträge"}, {27, "Ein Eintrag"}, {28, "Einträge"}});
    EXPECT_EQ(CountText(0), "Keine Einträge");
    EXPECT_EQ(CountText(1), "Ein Eintrag");
    EXPECT_EQ(CountText(2), "2 Einträge");
    EXPECT_EQ(VersionText(), "6.3.2");
}

TEST(TextHelpers, PadRightCountsCharacters) {
    EXPECT_EQ(PadRight("ab", ' ', 4), "ab  ");
    EXPECT_EQ(PadRight("äb", '.', 3), "äb.");
    EXPECT_EQ(PadRight("abcdef", ' ', 3), "abcdef");
}

TEST(TextHelpers, OneLineMakesEachControlCharacterOneBlank) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\nc\rd", "a b c d"},  // CR LF is one break
        {"a\n\nb", "a  b"},
        {"Ctl\x1b[31mRot", "Ctl [31mRot"},  // a terminal's escape sequence loses its escape
        {"Tab\tTab", "Tab Tab"},
        {std::string("Nul\0x\x01\x1f\x7f", 8), "Nul x   "},
        {"C1 \u009B31m \u0085", "C1  31m  "},                            // CSI and NEL, as UTF-8
        {"[x]=y ß 李 \xC2\xA0\xC2\xBF", "[x]=y ß 李 \xC2\xA0\xC2\xBF"},  // no control characters
        {"", ""},
    };
    for (const auto& [text, line] : cases) {
        EXPECT_EQ(OneLine(text), line) << text;
        EXPECT_EQ(HasControlChar(text), text != line) << text;
    }
}

// The quick check takes exactly the texts the decoder takes: every sequence of up to three bytes
// with a non-ASCII lead (and every four-byte lead with its second byte), alone and behind a run
// of ASCII long enough for the block-wise path.
TEST(Encoding, QuickUtf8CheckAgreesWithTheDecoder) {
    const std::string ascii(40, 'a');
    auto agree = [&](const std::string& sequence) {
        for (const std::string& text : {sequence, ascii + sequence, sequence + ascii}) {
            if (IsValidUtf8(text) != DecodeUtf8(text).has_value()) return false;
        }
        return true;
    };
    for (int a = 0x80; a < 0x100; ++a) {
        for (int b = 0; b < 0x100; ++b) {
            const std::string two = {static_cast<char>(a), static_cast<char>(b)};
            ASSERT_TRUE(agree(two)) << std::hex << a << " " << b;
            if (a < 0xE0) continue;
            for (int c : {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF}) {
                const std::string three = two + static_cast<char>(c);
                ASSERT_TRUE(agree(three)) << std::hex << a << " " << b << " " << c;
                ASSERT_TRUE(agree(three + "\x80")) << std::hex << a << " " << b << " " << c << " 80";
            }
        }
    }
}

TEST(Encoding, ReadsUtf8AsItIsAndOtherBytesAsWindows1252) {
    EXPECT_EQ(DecodeFileText("Jürgen"), "Jürgen");
    EXPECT_EQ(DecodeFileText("J\xFCrgen \x80 \x9C"), "Jürgen € œ");
    EXPECT_EQ(DecodeFileText("\xC3\x28"), "Ã(") << "a broken sequence makes the whole text Windows-1252";
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogates are not UTF-8";
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF")) << "over-long forms are not UTF-8";
    EXPECT_EQ(Utf8ToCp1252("Jürgen € œ ☃"), "J\xFCrgen \x80 \x9C ?");
    EXPECT_EQ(Utf8Length("äöü"), 3u);
    EXPECT_EQ(Utf8Left("äöü", 2), "äö");
}

}  // namespace
}  // namespace tw
