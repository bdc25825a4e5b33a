#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/entries/entries.h"
#include "core/entries/entry.h"

namespace tw {

/// The checks and texts of the entry form (the wizard) that need no window: its reminder-time and
/// channel steps, the question for an existing name, and the summary of the last step.

/// Text 8 + ":" followed, for each text number, by CR LF, "-" and that text; empty when the list
/// is empty. The one form in which the entry form reports what must be corrected.
std::string CorrectionMessage(const std::vector<int>& texts);

/// The reminder-time step: without the standard times at least one day must be chosen (text 4).
/// Empty when acceptable, else the CorrectionMessage.
std::string ValidateRememberTimesStep(TRememberTimes times);

/// What the channel step holds.
struct TEntryChannels {
    TRememberOptions Options;  ///< roStandard, or the channels chosen
    std::string EmailTo;
    std::string EmailFrom;
    std::vector<std::string> MailLines;  ///< the mail text as the editor holds it
};

/// The channel step, only when the standard channels are not used: at least one channel (text 4);
/// with the e-mail channel a recipient and a sender of at least 7 characters (texts 5, 6) and a
/// mail text (text 7: no line, or one line of fewer than 2 characters). Empty when acceptable,
/// else the CorrectionMessage of every failed check in this order.
std::string ValidateChannelsStep(const TEntryChannels& channels);

/// The lines of a multi-line text as an edit shows them: split at LF (a CR before it dropped);
/// an empty text has no line and a break at the very end adds none.
std::vector<std::string> TextToLines(std::string_view text);

/// Whether leaving the first step must ask text 11: an entry of that name exists (letters A–Z
/// in any case) and the entry is new, or the typed name is not exactly its current name. A
/// change of case only asks too, the entry itself being the match.
bool NameQuestionNeeded(const TTWEntries& entries, const std::string& typed_name, bool editing,
                        const std::string& current_name);

/// The texts of the last step's summary.
struct TEntrySummary {
    std::string Name;
    std::string Date;  ///< dd.mm.yyyy
    std::string EMail;
    std::string Remark;
    std::string Event;            ///< the event's name (own name for an own event)
    std::string RememberOptions;  ///< as RememberOptionsText
    std::string RememberTimes;    ///< as RememberTimesText
};

TEntrySummary EntrySummary(const TTWEntry& entry);

}  // namespace tw
