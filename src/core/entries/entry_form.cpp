/*
 * Checks the reminder-time and channel steps of the entry form by gathering the text numbers of
 * failed checks and turning them, through CorrectionMessage, into one report that is empty when
 * nothing failed. It also splits an edit's text into lines, decides on the existing-name question
 * and collects an entry's summary texts.
 */
#include "core/entries/entry_form.h"

#include "core/entries/entry_texts.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/messages.h"

namespace tw {

std::string CorrectionMessage(const std::vector<int>& texts) {
    if (texts.empty()) return "";
    std::string message = GetText(kTextPleaseCorrect) + ":";
    for (int text : texts) message += std::string(kCrLf) + "-" + GetText(text);
    return message;
}

std::string ValidateRememberTimesStep(TRememberTimes times) {
    TRememberTimes days = times;
    days.Exclude(rtStandard);
    // Only a set with neither rtStandard nor any day fails this step.
    if (times.Has(rtStandard) || !days.Empty()) return "";
    return CorrectionMessage({kTextChooseOneOption});
}

std::string ValidateChannelsStep(const TEntryChannels& channels) {
    // With the standard channels chosen, no other check applies, even when e-mail is ticked as
    // well.
    if (channels.Options.Has(roStandard)) return "";
    std::vector<int> failed;
    const TRememberOptions& options = channels.Options;
    if (!options.Has(roSound) && !options.Has(roSpeech) && !options.Has(roKeyboard) && !options.Has(roEmail))
        failed.push_back(kTextChooseOneOption);
    if (options.Has(roEmail)) {
        if (Utf8Length(channels.EmailTo) < 7) failed.push_back(kTextRecipientTooShort);
        if (Utf8Length(channels.EmailFrom) < 7) failed.push_back(kTextSenderTooShort);
        const std::vector<std::string>& lines = channels.MailLines;
        // Example: MailLines {"A"} fails, while {"Hi"} or any two lines pass.
        if (lines.empty() || (lines.size() == 1 && Utf8Length(lines[0]) < 2))
            failed.push_back(kTextMailTextMissing);
    }
    return CorrectionMessage(failed);
}

std::vector<std::string> TextToLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A CR is dropped only before an LF or at the end; "a\r\nb\n" gives "a" and "b", and an empty
    // line between two breaks is kept as "".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool NameQuestionNeeded(const TTWEntries& entries, const std::string& typed_name, bool editing,
                        const std::string& current_name) {
    if (!entries.NameExists(typed_name)) return false;
    // Editing an entry under its exact current name asks nothing; any other match asks, a change
    // of case included.
    return !editing || typed_name != current_name;
}

TEntrySummary EntrySummary(const TTWEntry& entry) {
    TEntrySummary summary;
    summary.Name = entry.Name;
    summary.Date = DateToText(entry.Date);
    summary.EMail = entry.EMail;
    summary.Remark = entry.Remark;
    summary.Event = entry.EventText();
    summary.RememberOptions = RememberOptionsText(entry);
    summary.RememberTimes = RememberTimesText(entry);
    return summary;
}

}  // namespace tw
