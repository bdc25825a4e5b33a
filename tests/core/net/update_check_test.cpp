/*
 * Runs TTWUpdate::CheckForUpdate against a local HTTP test server whose /update.php answer each
 * test sets, with TAGWACHT_SITE_URL pointing at that server and TMPDIR at a folder of the test's
 * own. TUpdateMessages records every message box, a snapshot of options.ini on disk taken as each
 * box appears, and the documents opened instead of launching them. A test language fills texts 108
 * and 110 with labelled fields, and the expected boxes name the other texts as T and their id. The
 * tests compare the boxes, the key under "Update" in options.ini, the opened setup address, the
 * online flag and the callback counts.
 */
#include "core/net/update_check.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "core/net/server_process.h"
#include "core/test_support.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using Answer = TMsgAnswer;

// Records the boxes, the documents opened, and what options.ini held on disk at each box.
class TUpdateMessages : public test::TRecordingMessages {
  public:
    explicit TUpdateMessages(std::string options_file) : options_file_(std::move(options_file)) {}
    // The snapshot is taken before the base class records the box and picks its answer from
    // Answers, so OptionsOnDisk[i] shows the file as it stood when the i-th box appeared.
    TMsgAnswer MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) override {
        OptionsOnDisk.push_back(ReadFile(options_file_));
        return TRecordingMessages::MsgBox(text, buttons, icon);
    }
    // Returning true lets the code under test treat the download page as opened.
    bool OpenDocument(const std::string& address) override {
        Opened.push_back(address);
        return true;
    }

    std::vector<std::string> OptionsOnDisk;
    std::vector<std::string> Opened;

  private:
    std::string options_file_;
};

// Text 108 takes four strings (version, date, text, setup address) and 110 two (message, date).
// The labels show which field got which value: kNewVersion17 gives "V=6.4.0|D=24.12.2024|T=Neu|U="
// followed by the setup address.
std::map<int, std::string> UpdateTexts() { return {{108, "V=%s|D=%s|T=%s|U=%s"}, {110, "M=%s|D=%s"}}; }

// An unreadable folder gives an empty list. The order is readdir's, so comparing two readings
// assumes an unchanged folder lists in the same order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* item = readdir(dir)) {
            std::string name = item->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// The site is a local HTTP server, the temporary folder one of the test's own.
class UpdateCheck : public ::testing::Test {
  protected:
    // The server must be running before its address goes into the environment, and the tmp folder
    // must exist before TMPDIR names it. mkdir fails if the folder is already there.
    void SetUp() override {
        ASSERT_TRUE(server_.Started()) << server_.Log();
        site_ = std::make_unique<test::TScopedEnv>("TAGWACHT_SITE_URL", server_.BaseUrl().c_str());
        ASSERT_EQ(mkdir(TempFolder().c_str(), 0700), 0);
        tmpdir_ = std::make_unique<test::TScopedEnv>("TMPDIR", TempFolder().c_str());
        // options_ is the store the updater writes through. KeyOnDisk opens a second store on the
        // same file, so it sees only what has reached the disk.
        ASSERT_TRUE(options_.Open(data_.File("options.ini")));
        update_.OnOnline = [this] { ++online_calls_; };
        update_.OnBringToFront = [this] { ++front_calls_; };
    }
    // A status of "404" makes the download fail; the body is served with the status given.
    void Answer(const std::string& body, const std::string& status = "200") {
        server_.SetRoute("/update.php", status, body);
    }
    // What the program sees as the system's temporary folder.
    std::string TempFolder() const { return temp_.File("tmp"); }
    // The key as options.ini on disk holds it, "" when missing.
    std::string KeyOnDisk(const std::string& key) const {
        // A store of its own, read fresh from the file, so nothing pending in options_ counts.
        TIniStore disk;
        disk.Open(data_.File("options.ini"));
        return disk.ReadString("Update", key, "");
    }

    test::THttpTestServer server_;
    TTempDir temp_, data_;
    std::unique_ptr<test::TScopedEnv> site_, tmpdir_;
    TIniStore options_;
    TIndyEngine engine_;
    bool online_ = false;
    int online_calls_ = 0, front_calls_ = 0;
    // Declared after engine_, options_ and online_, so those are built before the updater is given
    // them. The tests expect CheckForUpdate to set online_: true after a download, false after a
    // 404.
    TTWUpdate update_{engine_, options_, online_};
};

constexpr const char* kNewVersion17 =
    "[update]\nupdate=1\nid=17\ntype=0\ntext=Neu\nv1=6\nv2=4\nv3=0\ndate=24.12.2024\n";

struct ShowCase {
    const char* name;
    std::string answer;
    bool silent;
    std::vector<TMsgAnswer> answers;
    std::vector<std::string> boxes;  // "{setup}" stands for the setup download address
    std::string key17;               // the key "17" in options.ini afterwards
    bool opened;                     // the setup download was opened
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class UpdateCheckShows : public UpdateCheck, public ::testing::WithParamInterface<ShowCase> {};

// Every case, even one with no box, must end with online_ set and OnOnline called exactly once.
TEST_P(UpdateCheckShows, WhatTheAnswerAnnounces) {
    const ShowCase& c = GetParam();
    test::TTestLanguage language(UpdateTexts());
    TUpdateMessages messages(data_.File("options.ini"));
    messages.Answers = c.answers;
    Answer(c.answer);

    update_.CheckForUpdate(c.silent);

    std::vector<std::string> expected;
    for (const std::string& box : c.boxes) expected.push_back(ReplaceAll(box, "{setup}", SetupDownloadUrl()));
    EXPECT_EQ(messages.Boxes, expected);
    EXPECT_EQ(KeyOnDisk("17"), c.key17);
    EXPECT_EQ(messages.Opened,
              c.opened ? std::vector<std::string>{SetupDownloadUrl()} : std::vector<std::string>{});
    EXPECT_TRUE(online_);
    EXPECT_EQ(online_calls_, 1);
}

// update=0x1 still counts as an announcement, and <br> becomes a line break. Type 1 uses text 110,
// type 0 uses 108, and type 2 only shows T111 yet still stores 17=1. Answering Yes to T109 leaves
// the key unset, so the announcement comes again; missing keys give 0.0.0, 01.01.2000 and "Keine".
INSTANTIATE_TEST_SUITE_P(
    UpdateCheck, UpdateCheckShows,
    ::testing::Values(
        ShowCase{"NewVersionDeclined",
                 kNewVersion17,
                 false,
                 {Answer::No, Answer::No},
                 {"V=6.4.0|D=24.12.2024|T=Neu|U={setup}", "T109"},
                 "1",
                 false},
        ShowCase{"NewVersionTakenAndRemindAgain",
                 kNewVersion17,
                 false,
                 {Answer::Yes, Answer::Yes},
                 {"V=6.4.0|D=24.12.2024|T=Neu|U={setup}", "T109"},
                 "",
                 true},
        ShowCase{"NewVersionShownWhenSilent",
                 kNewVersion17,
                 true,
                 {Answer::No, Answer::No},
                 {"V=6.4.0|D=24.12.2024|T=Neu|U={setup}", "T109"},
                 "1",
                 false},
        ShowCase{"MissingKeysGiveDefaults",
                 "[update]\nupdate=1\nid=17\ntype=0\n",
                 false,
                 {Answer::No, Answer::No},
                 {"V=0.0.0|D=01.01.2000|T=Keine|U={setup}", "T109"},
                 "1",
                 false},
        ShowCase{"MessageWithLineBreak",
                 "[update]\nupdate=0x1\nid=17\ntype=1\ntext=Eins<br>Zwei\ndate=1.2.2025\n",
                 false,
                 {Answer::No},
                 {"M=Eins\nZwei|D=1.2.2025"},
                 "1",
                 false},
        ShowCase{"MessageRemindAgain",
                 "[update]\nupdate=1\nid=17\ntype=1\ntext=Eins\n",
                 false,
                 {Answer::Yes},
                 {"M=Eins|D=01.01.2000"},
                 "",
                 false},
        ShowCase{
            "OtherTypeIsNothingNew", "[update]\nupdate=1\nid=17\ntype=2\n", false, {}, {"T111"}, "1", false},
        ShowCase{"NoAnnouncement", "[update]\nupdate=0\nid=17\ntype=0\n", false, {}, {"T111"}, "", false},
        ShowCase{"NoAnnouncementSilent", "[update]\nid=17\ntype=0\n", true, {}, {}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// At the first box options.ini already holds 17=1 on disk, so the id is stored even if the program
// ends while the box is open. The second check finds 17 known and shows only T111, making the
// total 3.
TEST_F(UpdateCheck, AnnouncementIsRememberedBeforeItIsShownAndShownOnce) {
    test::TTestLanguage language(UpdateTexts());
    TUpdateMessages messages(data_.File("options.ini"));
    messages.Answers = {Answer::No, Answer::No};
    Answer(kNewVersion17);

    update_.CheckForUpdate(false);
    ASSERT_EQ(messages.Boxes.size(), 2u);
    EXPECT_NE(messages.OptionsOnDisk[0].find("17=1"), std::string::npos) << messages.OptionsOnDisk[0];
    EXPECT_EQ(front_calls_, 1);

    update_.CheckForUpdate(false);
    EXPECT_EQ(messages.Boxes.back(), "T111");
    EXPECT_EQ(messages.Boxes.size(), 3u);
}

// Without an id the key "-1" is written, yet IsKnown(-1) stays false, so the same message shows on
// each check, even when silent.
TEST_F(UpdateCheck, AnnouncementWithoutIdIsShownEveryTime) {
    test::TTestLanguage language(UpdateTexts());
    TUpdateMessages messages(data_.File("options.ini"));
    Answer("[update]\nupdate=1\ntype=1\ntext=Hallo\n");
    messages.Answers = {Answer::No, Answer::No};

    update_.CheckForUpdate(true);
    update_.CheckForUpdate(true);

    EXPECT_EQ(messages.Boxes, (std::vector<std::string>{"M=Hallo|D=01.01.2000", "M=Hallo|D=01.01.2000"}));
    EXPECT_EQ(KeyOnDisk("-1"), "1");
    EXPECT_FALSE(update_.IsKnown(-1));
}

// A 404 shows T107 and leaves online_ false. A 108 text that does not take the four strings
// ("Version %d", or five %s) shows T112 with online_ true. Silent checks show neither box.
TEST_F(UpdateCheck, FailuresShowTheirTextUnlessSilent) {
    struct Case {
        const char* name;
        std::string status;
        std::map<int, std::string> texts;
        bool silent;
        std::vector<std::string> boxes;
        bool online;
    };
    const Case cases[] = {
        {"download fails", "404", UpdateTexts(), false, {"T107"}, false},
        {"download fails silently", "404", UpdateTexts(), true, {}, false},
        {"text does not fit", "200", {{108, "Version %d"}}, false, {"T112"}, true},
        {"text does not fit silently", "200", {{108, "%s %s %s %s %s"}}, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the id stored by the previous case, so each case meets the announcement as new.
        options_.DeleteKey("Update", "17");
        test::TTestLanguage language(c.texts);
        TUpdateMessages messages(data_.File("options.ini"));
        Answer(kNewVersion17, c.status);
        // Preset to the opposite of the expected value, so the check proves CheckForUpdate wrote
        // the flag.
        online_ = !c.online;

        update_.CheckForUpdate(c.silent);

        EXPECT_EQ(messages.Boxes, c.boxes);
        EXPECT_EQ(online_, c.online);
    }
}

// The query carries the version 6.3.2 as v1, v2 and v3, sent with the engine's user agent. After
// the check the temporary folder must list the same files as before, so no downloaded file is left
// there.
TEST_F(UpdateCheck, AsksForThisVersionAndLeavesNoFileBehind) {
    test::TTestLanguage language(UpdateTexts());
    test::TRecordingMessages messages;
    Answer("[update]\nupdate=0\n");
    std::vector<std::string> before = FilesIn(TempFolder());  // the test language lives there too

    update_.CheckForUpdate(false);

    EXPECT_EQ(server_.Requests(),
              "GET /update.php?v1=6&v2=3&v3=2 HTTP/1.1 UA=Mozilla/3.0 (compatible; Indy Library)\n");
    EXPECT_EQ(messages.Boxes, std::vector<std::string>{"T111"});
    EXPECT_EQ(FilesIn(TempFolder()), before);
}

}  // namespace
}  // namespace tw
