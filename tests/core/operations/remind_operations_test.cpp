#include "core/operations/remind_operations.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/entries/entry_files.h"
#include "core/net/server_process.h"
#include "core/reminders/due_selection.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

// Three people around Friday 3 May 2024: Anna's day is today (her own mail), Bernd's is in a
// week (the standard mail), Clara's passed five days ago unhandled (no mail channel).
class RemindOperations : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(data_.File("options.ini"), "[Language]\r\nCurrentLang=german.twl\r\n");
        std::string error;
        ASSERT_TRUE(session_.Open(TAGWACHT_RESOURCE_DIR, data_.Path(), &error)) << error;
        Add(0, "Anna Berger", D(3, 5, 1990), {roEmail}, "anna@example.org");
        Add(1, "Bernd Krause", D(10, 5, 2000), {roStandard}, "");
        Add(2, "Clara Dietz", D(28, 4, 1970), {roSound}, "");
        // Clara's occurrence of 2024 was never handled: only last year's mark is there.
        session_.IniFiles.EntriesIni.DeleteKey("2", "REM_54");
        session_.IniFiles.EntriesIni.WriteBool("2", "REM_53", true);
        ASSERT_TRUE(session_.IniFiles.WriteAll(&error)) << error;
        ASSERT_TRUE(session_.Entries.LoadEntries(session_.IniFiles));

        options_.RememberTimes = {rtD0, rtD7};
        options_.RememberOptions = {roEmail};
        options_.MailDefaults.EmailTo = "familie@example.org";
        options_.MailDefaults.EmailFrom = "tagwacht@example.org";
        options_.MailDefaults.EmailSubject = "Erinnerung";
        options_.MailDefaults.EmailText = "%name% feiert am %fullnext%.";
    }

    void Add(int id, const std::string& name, TDateTime date, TRememberOptions channels,
             const std::string& to) {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = date;
        entry.RememberTimes = {rtStandard};
        entry.RememberOptions = channels;
        entry.EmailTo = to;
        entry.EmailFrom = "glueckwunsch@example.org";
        entry.EmailSubject = "Alles Gute";
        entry.EmailText = "Liebe Anna!";
        WriteEntry(entry, session_.IniFiles);
    }

    std::string Received(int n, const std::string& part) const {
        return ReadFile(records_.File(std::to_string(n) + "." + part));
    }

    test::TScopedClock clock_{D(3, 5, 2024) + 10.0 / 24};
    test::TRecordingMessages messages_;
    TTempDir data_;
    TTempDir records_;
    TCoreSession session_;
    TTWOptions options_;
};

TEST_F(RemindOperations, ARunWordsMarksAndMailsEveryDueEntry) {
    test::TServerProcess server("smtp_server.py", {"--record-dir", records_.Path()});
    ASSERT_TRUE(server.Started()) << server.Log();
    options_.MailServer = {"127.0.0.1", server.Port(), false, "", ""};
    TTWEntries due;
    SelectDueEntries(session_.Entries, session_.IniFiles, options_, true, due);
    TIndyEngine engine;
    std::vector<TRemindedEntry> seen;
    TRemindRunOutcome outcome = RemindDueEntries(session_, due, options_, engine,
                                                 [&](const TRemindedEntry& line) { seen.push_back(line); });

    ASSERT_TRUE(outcome.MarksSaved) << outcome.Error;
    EXPECT_TRUE(outcome.MailsInDoubt.empty());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Sentence, "Anna Berger hat heute Geburtstag.");
    EXPECT_EQ(seen[1].Sentence, "Bernd Krause hat in einer Woche Geburtstag.");
    EXPECT_EQ(seen[2].Sentence, "Clara Dietz hatte vor 5 Tagen Geburtstag.");
    EXPECT_EQ(seen[0].Mail.Result, TReminderMailResult::Sent) << seen[0].Mail.Error;
    EXPECT_EQ(seen[1].Mail.Result, TReminderMailResult::Sent) << seen[1].Mail.Error;
    EXPECT_EQ(seen[2].Mail.Result, TReminderMailResult::NotAsked);
    EXPECT_EQ(Received(1, "subject"), "Alles Gute");
    EXPECT_EQ(Received(2, "subject"), "Erinnerung");
    EXPECT_FALSE(FileExists(records_.File("3.envelope")));

    // On disk before the run ended: the day marks of all three, and nothing left in the outbox.
    TIniStore rem, outbox;
    ASSERT_TRUE(rem.Open(data_.File("rem.ini")));
    for (const char* id : {"0", "1", "2"}) EXPECT_TRUE(rem.ValueExists(id, "03.05.2024")) << id;
    ASSERT_TRUE(outbox.Open(data_.File("mail.pending.ini")));
    EXPECT_EQ(outbox.SectionCount(), 0u);
    // The next run of the day finds nothing due.
    SelectDueEntries(session_.Entries, session_.IniFiles, options_, true, due);
    EXPECT_EQ(due.Count(), 0u);
}

// The reminder window's step: a batch of one entry, worded before it is marked; its mail is in
// the outbox on disk before it is sent, and only a mail that was put there is sent.
TEST_F(RemindOperations, AStepWordsBeforeItMarksAndSendsOnlyWhatTheOutboxHolds) {
    TTWEntries due;
    SelectDueEntries(session_.Entries, session_.IniFiles, options_, true, due);
    ASSERT_EQ(due.Count(), 3u);
    TReminderBatch batch(session_);
    std::string error;
    ASSERT_TRUE(batch.Open(&error)) << error;
    std::vector<TReminderStep> steps;
    ASSERT_TRUE(batch.Mark({&due[2]}, options_, true, &steps, &error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Sentence, "Clara Dietz hatte vor 5 Tagen Geburtstag.") << "caught-up wording, then marked";
    EXPECT_NE(ReadFile(data_.File("entries.ini")).find("REM_54=1"), std::string::npos);
    TIndyEngine engine;
    EXPECT_EQ(batch.SendMail(due[2], options_, engine).Result, TReminderMailResult::NotAsked) << "no mail channel";

    // Anna's mail: in the outbox with her marks, then tried once at a server that refuses.
    ASSERT_TRUE(batch.Mark({&due[0]}, options_, true, &steps, &error)) << error;
    EXPECT_NE(ReadFile(data_.File("mail.pending.ini")).find("[0]"), std::string::npos);
    options_.MailServer = {"127.0.0.1", 1, false, "", ""};
    const TReminderMailOutcome refused = batch.SendMail(due[0], options_, engine);
    EXPECT_EQ(refused.Result, TReminderMailResult::Failed);
    EXPECT_FALSE(refused.Error.empty());
    EXPECT_EQ(ReadFile(data_.File("mail.pending.ini")).find("[0]"), std::string::npos) << "tried, so out";
    EXPECT_EQ(batch.SendMail(due[0], options_, engine).Result, TReminderMailResult::NotAsked) << "never twice";

    // A step shown again marks again but puts no mail in: Bernd's mail is never sent by it.
    ASSERT_TRUE(batch.Mark({&due[1]}, options_, false, &steps, &error)) << error;
    EXPECT_EQ(batch.SendMail(due[1], options_, engine).Result, TReminderMailResult::NotAsked);
}

// A run that ended between its marks and its mails leaves them in the outbox: the next run, of
// the window or of the daily job, reports them and does not send them.
TEST_F(RemindOperations, MailsLeftInTheOutboxAreReportedOnceAndNotSent) {
    TTWEntries due;
    SelectDueEntries(session_.Entries, session_.IniFiles, options_, true, due);
    std::string error;
    std::vector<TReminderStep> steps;
    {
        TReminderBatch ended(session_);
        ASSERT_TRUE(ended.Open(&error)) << error;
        ASSERT_TRUE(ended.Mark({&due[0], &due[1]}, options_, true, &steps, &error)) << error;
    }
    TReminderBatch next(session_);
    ASSERT_TRUE(next.Open(&error)) << error;
    using Left = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(next.MailsInDoubt(), (Left{{0, "Anna Berger"}, {1, "Bernd Krause"}}));
    TIndyEngine engine;
    EXPECT_EQ(next.SendMail(due[0], options_, engine).Result, TReminderMailResult::NotAsked);
    ASSERT_TRUE(next.Mark({}, options_, true, &steps, &error)) << error;
    TReminderBatch third(session_);
    ASSERT_TRUE(third.Open(&error)) << error;
    EXPECT_TRUE(third.MailsInDoubt().empty()) << "reported once";
}

}  // namespace
}  // namespace tw
