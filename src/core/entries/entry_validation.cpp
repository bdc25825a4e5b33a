/*
 * Checks the basic fields of an entry form and completes partly typed dates before they are read.
 */
#include "core/entries/entry_validation.h"

#include "core/entries/entry_form.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/text_helpers.h"

namespace tw {

// A blank before a lone day or month digit becomes 0, and a two-blank year before two digits gets
// "19": " 5. 3.  85" gives "05.03.1985".
std::string CompleteDateText(std::string_view text) {
    std::string t = PadRight(text, ' ', 10);
    if (t.size() != 10) return std::string(text);
    auto blank = [&](size_t position) { return t[position - 1] == ' '; };
    if (blank(1) && !blank(2)) t[0] = '0';
    if (blank(4) && !blank(5)) t[3] = '0';
    if (blank(7) && blank(8) && !blank(9) && !blank(10)) t.replace(6, 2, "19");
    return t;
}

std::optional<TDateTime> EntryBasicsDate(const TEntryBasics& basics) {
    return FixedTextToDate(CompleteDateText(basics.DateText));
}

// Every failed rule adds its text id, so one message names all corrections; Event 2 needs an own
// event of three characters or more.
std::string ValidateEntryBasics(const TEntryBasics& basics) {
    std::vector<int> failed;
    if (Utf8Length(basics.Name) < 2) failed.push_back(kTextNameTooShort);
    if (basics.Event == 2 && Utf8Length(basics.UserEvent) < 3) failed.push_back(kTextOwnEventTooShort);
    if (!EntryBasicsDate(basics)) failed.push_back(kTextDateInvalid);
    if (!basics.EMail.empty() && !IsValidEMail(basics.EMail)) failed.push_back(kTextEMailInvalid);
    return CorrectionMessage(failed);
}

}  // namespace tw
