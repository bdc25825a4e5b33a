/*
 * Tests the mapping between the options record and the options dialog's field values.
 * OptionsToForm fills the fields, FormToOptions takes them back and returns an error code,
 * OptionsEnabling decides which dependent boxes may be used, and ParsePortField checks the port
 * text. The shown cases check that a round trip keeps the remind days and channels but never
 * brings back the standard elements, that a dependent box stores nothing while its governing box
 * is off, and that a refused port changes no option. ApplyOptionsForm runs against a temporary
 * data folder and a temporary config home, so the options file and the autostart entry land in
 * throwaway folders.
 */
#include "core/options/options_form.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/ini/ini_files.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

// A filled-in options record used as the start by most tests here; its mail text holds a literal
// backslash-n, which the form splits into two mail lines.
TTWOptions Sample() {
    TTWOptions options;
    options.MailServer = {"smtp.example.org", 587, true, "anna", "geheim"};
    options.ProgramOptions.Autostart = true;
    options.ProgramOptions.ThenClose = true;
    options.ProgramOptions.DblList = 2;
    options.ProgramOptions.DblEmptyList = true;
    options.ProgramOptions.RememberSound = "/usr/share/sounds/ding.wav";
    options.RememberTimes = {rtD0, rtD7, rtD28};
    options.RememberOptions = {roSound, roEmail};
    options.MailDefaults = {"to@example.org", "from@example.org", "Hallo %name%\\nbis bald", "Erinnerung",
                            true};
    return options;
}

TEST(OptionsForm, ValuesGoBackUnchangedAndNeverSetTheStandardElements) {
    const TTWOptions before = Sample();
    // The sample's d0, d7 and d28 come out at positions 0, 4 and 8 of the nine day boxes, and a
    // true DblEmptyList shows as radio index 1.
    const TOptionsFormValues values = OptionsToForm(before);
    EXPECT_EQ(values.Port, "587");
    EXPECT_EQ(values.DblEmptyList, 1);
    EXPECT_EQ(values.MailLines, (std::vector<std::string>{"Hallo %name%", "bis bald"}));
    EXPECT_EQ(values.Days, (std::array<bool, 9>{true, false, false, false, true, false, false, false, true}));

    // Starting from different sets, with the standard elements in them, shows that FormToOptions
    // replaces both sets from the form rather than merging into them.
    TTWOptions after = Sample();
    after.RememberTimes = {rtStandard, rtD1};
    after.RememberOptions = {roStandard};
    ASSERT_EQ(FormToOptions(values, after), TOptionsFormError::None);
    EXPECT_EQ(after.RememberTimes, before.RememberTimes);
    EXPECT_EQ(after.RememberOptions, before.RememberOptions);
    EXPECT_EQ(after.MailDefaults.EmailText, before.MailDefaults.EmailText);
    EXPECT_EQ(after.MailServer.Port, 587);
    EXPECT_TRUE(after.ProgramOptions.DblEmptyList);
}

// The dependent boxes show and store nothing while the box they follow is off.
TEST(OptionsForm, DependentBoxesFollowTheirGoverningBox) {
    TTWOptions options = Sample();
    options.ProgramOptions.Autostart = false;
    options.RememberOptions = {roSound};
    TOptionsFormValues values = OptionsToForm(options);
    EXPECT_FALSE(values.ThenClose);
    EXPECT_FALSE(values.EmailOnly);
    // Comparing this triple with the one below shows that the three flags follow Autostart,
    // AuthenticationRequired and Email, in that order.
    EXPECT_EQ(OptionsEnabling(values), (TOptionsEnabling{false, true, false}));

    // A ticked ThenClose under an unticked Autostart must still be stored as false.
    values.ThenClose = true;
    ASSERT_EQ(FormToOptions(values, options), TOptionsFormError::None);
    EXPECT_FALSE(options.ProgramOptions.ThenClose);

    values.Autostart = true;
    values.AuthenticationRequired = false;
    values.Email = true;
    EXPECT_EQ(OptionsEnabling(values), (TOptionsEnabling{true, false, true}));
}

TEST(OptionsForm, RadioGroupsWithoutChoiceKeepTheirOption) {
    TTWOptions options = Sample();
    TOptionsFormValues values = OptionsToForm(options);
    // Index -1 stands for a radio group with no button chosen; the stored 2 and true must survive
    // it.
    values.DblList = -1;
    values.DblEmptyList = -1;
    ASSERT_EQ(FormToOptions(values, options), TOptionsFormError::None);
    EXPECT_EQ(options.ProgramOptions.DblList, 2);
    EXPECT_TRUE(options.ProgramOptions.DblEmptyList);
}

TEST(OptionsForm, PortField) {
    const struct {
        const char* text;
        // Spaces around the digits are trimmed, while signs, letters, 0 and anything above 9999
        // are refused; value_or(0) turns a refusal into 0, so one column covers both outcomes.
        int port;  // 0: refused
    } cases[] = {
        {"25", 25}, {" 587 ", 587}, {"9999", 9999}, {"1", 1},   {"", 0},    {"   ", 0},
        {"0", 0},   {"abc", 0},     {"2a", 0},      {"-25", 0}, {"+25", 0}, {"10000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePortField(c.text).value_or(0), c.port) << '"' << c.text << '"';
}

// A refused port leaves every option as it was: nothing is half taken over.
TEST(OptionsForm, RefusedPortTakesNothingOver) {
    // The server, subject and Autostart are changed beside the bad port so that the check sees
    // whether any of them leaked into the options.
    TTWOptions options = Sample();
    TOptionsFormValues values = OptionsToForm(options);
    values.Server = "other.example.org";
    values.Port = "25x";
    values.EmailSubject = "Neu";
    values.Autostart = false;
    EXPECT_EQ(FormToOptions(values, options), TOptionsFormError::InvalidPort);
    EXPECT_EQ(options.MailServer.Server, "smtp.example.org");
    EXPECT_EQ(options.MailDefaults.EmailSubject, "Erinnerung");
    EXPECT_TRUE(options.ProgramOptions.Autostart);
}

// Points XDG_CONFIG_HOME at a temporary folder, so the autostart folder resolves inside it;
// TearDown unsets the variable again for later tests.
class OptionsFormApply : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        ASSERT_TRUE(files_.Open(data_.Path(), nullptr));
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    TOptionsFormError Apply(const TOptionsFormValues& values) {
        // The data folder also serves as the program folder here, and the files bundle is built
        // anew for each call.
        TOptionsFiles files{files_.OptionsIni, data_.Path(), autostart_};
        return ApplyOptionsForm(values, options_, files, DesignLayout(), sort_);
    }
    std::string OptionsFile() const { return test::ReadFile(data_.File("options.ini")); }

    test::TTempDir data_;
    test::TTempDir config_;
    TTWIniFiles files_;
    TAutostart autostart_{"/opt/tagwacht/bin/tagwacht"};
    TListSortState sort_;
    TTWOptions options_ = Sample();
};

TEST_F(OptionsFormApply, SavesInFullAndSwitchesTheAutostartEntry) {
    TOptionsFormValues values = OptionsToForm(options_);
    values.EmailSubject = "Geburtstag!";
    ASSERT_EQ(Apply(values), TOptionsFormError::None);
    EXPECT_NE(OptionsFile().find("EMAIL_subject=Geburtstag!"), std::string::npos) << OptionsFile();
    // Applying with Autostart on must create this desktop entry, and applying with it off must
    // remove it again.
    const std::string entry = TAutostart::Folder() + "/Tagwacht6.desktop";
    EXPECT_TRUE(FileExists(entry)) << entry;

    values.Autostart = false;
    ASSERT_EQ(Apply(values), TOptionsFormError::None);
    EXPECT_FALSE(FileExists(entry));
    // The sample had ThenClose on, but with Autostart off the dependent box is stored as 0.
    EXPECT_NE(OptionsFile().find("ThenClose=0"), std::string::npos);
}

TEST_F(OptionsFormApply, RefusedPortSavesNothing) {
    TOptionsFormValues values = OptionsToForm(options_);
    values.Port = "";
    values.EmailSubject = "Geburtstag!";
    EXPECT_EQ(Apply(values), TOptionsFormError::InvalidPort);
    // Holds both when no options.ini was written at all and when one exists without the new
    // subject.
    EXPECT_FALSE(FileExists(data_.File("options.ini")) &&
                 OptionsFile().find("Geburtstag!") != std::string::npos);
}

}  // namespace
}  // namespace tw
