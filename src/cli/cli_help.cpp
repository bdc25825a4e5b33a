/*
 * Holds the help texts of tagwacht-cli and the spelling hint for mistyped words. The command table
 * feeds three outputs: UsageText lists each command with its summary, CommandHelpText prints one
 * command's synopsis and description, and FindCommandHelp looks a command up by name. NearestWord
 * measures a word against candidates with an edit distance that counts a swap of neighbours as one
 * step. DidYouMean turns its answer into the hint that ParseCommandArgs appends to an
 * unknown-option error.
 */
#include "cli/cli_help.h"

#include <algorithm>
#include <vector>

#include "core/text/version.h"

namespace tw::cli {
namespace {

// The code tables appear in the help of each command that takes them.
#define TW_FIELD_CODES                                                                    \
    "CSV field codes (CODES: in column order, separated by commas, e.g. 0,3,4):\n"        \
    "  0 Name        the whole name as stored\n"                                          \
    "  1 First name  the name before its first blank (after it with --last-name-first)\n" \
    "  2 Last name   the name after its first blank (before it with --last-name-first)\n" \
    "  3 Date        dd.mm.yyyy; the year 9999 stands for an unknown year\n"              \
    "  4 E-mail\n"                                                                        \
    "  5 Remark\n"                                                                        \
    "  6 Event       the event's text (birthday, wedding anniversary or its own name)\n"

// Each entry holds, in order, the command's name, its synopsis, the one-line summary and the full
// description. The table's order is the order of the command list in UsageText and of the search
// in FindCommandHelp. The field-code text is spliced into the import and export descriptions by
// joining string literals, and the macro is undefined right after the table so that it reaches no
// other code. Every description ends in a line feed, so CommandHelpText adds none.
const TCommandHelp kCommands[] = {
    {"show", "show ID", "one entry, a line \"Key: value\" per field",
     "Prints the entry with the number ID as lines \"Key: value\", in this order: Id, Name,\n"
     "Date, Sex, EMail, Remark, Event, EventText, UserEvent, Image, Age, AgeText, AgeInDays,\n"
     "NextDate, DaysToNext, NextText, LastDate, DaysSinceLast, SinceLastText, ZodiacSign,\n"
     "BirthWeekday, NextWeekday, LastWeekday, RememberOptions, RememberTimes.\n"
     "Dates are written dd.mm.yyyy. Reads the folder even while the desktop program runs.\n"},
    {"list", "list [--sort COLUMN [--ctrl]]", "the main list, one line per entry",
     "Prints the main list: one line per entry, its eight columns separated by TAB, in the\n"
     "order the entries were added, or sorted as one click on the column header sorts it.\n"
     "\n"
     "  --sort COLUMN  sort by this column (a number, see below)\n"
     "  --ctrl         as with the Ctrl key held: the date column sorts by the full date\n"
     "\n"
     "Columns (COLUMN):\n"
     "  0 Id          the entry's number (hidden in the window)\n"
     "  1 Name\n"
     "  2 Date        by day and month; with --ctrl by the full date\n"
     "  3 Event\n"
     "  4 Age         by age in days\n"
     "  5 Next time   by the days until the next occurrence\n"
     "  6 E-mail\n"
     "  7 Remark\n"
     "Text columns sort by letters with a-z counted as A-Z; entries with equal keys keep their\n"
     "order.\n"},
    {"add", "add NAME DATE [--email X] [--remark X] [--event 0|1|2] [--user-event X] [--sex 0|1|2]",
     "a new entry with the standard reminder settings",
     "Adds an entry with the standard reminder days and channels, as the entry wizard saves it,\n"
     "and prints its number. DATE is dd.mm.yyyy (day and month may have one digit); the year\n"
     "9999 stands for an unknown year.\n"
     "\n"
     "  --email X       the e-mail address\n"
     "  --remark X      the remark\n"
     "  --event N       0 birthday (default), 1 wedding anniversary, 2 an event of its own\n"
     "  --user-event X  the name of the event of its own (with --event 2)\n"
     "  --sex N         0 not given (default), 1 male, 2 female\n"},
    {"delete", "delete ID", "removes an entry",
     "Removes the entry with the number ID with its reminder settings, marks and picture, as\n"
     "the main window's delete does.\n"},
    {"due", "due [--now]", "what the daily check selects now (marks nothing)",
     "Prints the entries the daily check selects right now, in order: number, name and the\n"
     "reminder sentence (a caught-up reminder has its own wording), separated by TAB. Writes\n"
     "no mark: the same entries stay due.\n"
     "\n"
     "  --now  select as the command \"Remind now\" does: the once-a-day rule is off\n"},
    {"remind", "remind [--now]", "reminds: writes the marks and sends the e-mails",
     "Selects as due does, then does for each entry what the reminder window does without a\n"
     "screen: writes the day and occurrence marks and sends the e-mail where the entry's\n"
     "channels ask for it. Prints one line per entry with the mail's outcome. The marks are\n"
     "those the desktop program writes: with \"Remind only once a day\" on in the options, the\n"
     "two never remind of the same day twice. This is the command for a daily job\n"
     "(systemctl --user enable --now tagwacht-remind.timer).\n"
     "A mail that an earlier run may not have sent (it ended before the mail was tried) is\n"
     "reported on standard error, and not sent again.\n"
     "\n"
     "  --now  ignore the once-a-day rule\n"
     "\n"
     "Exit status 3: every mark was written, but a mail was not sent or may not have been\n"
     "sent (the lines on standard error say which), so that the job shows as failed.\n"},
    {"import", "import FILE [--fields CODES] [--skip-first-line] [--mail none|1|2|3] [--remark CODE]",
     "adds the entries of a file",
     "Adds the entries of FILE; the kind of file comes from its extension:\n"
     "  .twf       a Tagwacht archive (entries, reminder settings and pictures)\n"
     "  .csv .txt  a text file with one entry per line\n"
     "  .geb       a Birthday2000 backup\n"
     "  .bkp       a WinRemind backup\n"
     "  .twd       an old Tagwacht data file\n"
     "  .vcf       vCard contacts (versions 2.1, 3.0 and 4.0)\n"
     "  .ics       the yearly events of an iCalendar file (a yearly rule, or the category\n"
     "             Birthday or Anniversary)\n"
     "\n"
     "  --fields CODES       CSV: the field of each column (default 0,3); Name and Date, or\n"
     "                       First name, Last name and Date, must be among them; Event\n"
     "                       reads back what the export writes: the birthday or\n"
     "                       wedding-day text of the current language gives that event,\n"
     "                       any other text an own event of that name\n"
     "  --skip-first-line    CSV: the first line holds column titles\n"
     "  --mail none|1|2|3    vCard: which EMAIL becomes the entry's address (default none)\n"
     "  --remark CODE        vCard: what becomes the entry's remark (default 7)\n"
     "  --anniversaries yes|no\n"
     "                       vCard: a contact's anniversary (ANNIVERSARY and the address\n"
     "                       books' own forms) becomes a wedding-day entry (default yes)\n"
     "  --other-dates yes|no vCard: a contact's other labelled dates (X-ABDATE with an\n"
     "                       X-ABLabel, as the vCard export writes own events) become\n"
     "                       own events named by the label (default yes)\n"
     "  --skip-existing      leave out records whose name (in any case) and date equal an\n"
     "                       entry's; they count as skipped\n"
     "  --verbose            every skipped record with its reason, and every value the\n"
     "                       import adjusted (a placeholder year 1604 read as unknown, a\n"
     "                       29 February without a year kept as 28 February, further\n"
     "                       birthdays of a card left out), on standard error\n"
     "\n" TW_FIELD_CODES "\n"
     "Mail choices (--mail):\n"
     "  none  no address\n"
     "  1     the first EMAIL of the contact\n"
     "  2     the second EMAIL\n"
     "  3     the third EMAIL\n"
     "\n"
     "Remark codes (--remark):\n"
     "  0 Nickname    NICKNAME\n"
     "  1 Web page    URL\n"
     "  2 Hobby       HOBBY or X-HOBBY\n"
     "  3 Home phone  TEL of type home\n"
     "  4 Work phone  TEL of type work\n"
     "  5 Company     the first part of ORG\n"
     "  6 Language    LANG\n"
     "  7 Nothing     no remark\n"},
    {"export", "export FILE [--fields CODES] [--separator C] [--no-quotes] [--last-name-first] [--store]",
     "writes the entries to a file",
     "Writes every entry to FILE; the kind of file comes from its extension:\n"
     "  .twf        a Tagwacht archive\n"
     "  .csv .txt   a text file with one entry per line\n"
     "  .geb        a Birthday2000 backup\n"
     "  .html .htm  a web page with the list\n"
     "  .pdf        the printed list\n"
     "  .ics        an iCalendar file with a yearly event per entry\n"
     "  .vcf        vCard contacts (version 4.0, or 3.0 with --vcard 3)\n"
     "\n"
     "  --fields CODES     CSV: the fields in column order (default 0,3,4,5)\n"
     "  --separator C      CSV: the separator (default \";\")\n"
     "  --no-quotes        CSV: no quotes around the fields\n"
     "  --last-name-first  CSV: the name is written last name first\n"
     "  --store            archive: the members are stored uncompressed\n"
     "  --vcard 3          vCard: write version 3.0 instead of 4.0\n"
     "\n" TW_FIELD_CODES},
    {"link", "link add SOURCE [--user NAME] [--password-file FILE] | link list | link remove N [--keep-entries]",
     "address books the list follows",
     "Links an address book: sync then adds an entry for each birthday (and anniversary) in\n"
     "it, follows a changed name or date, and removes the entry when the contact or its date\n"
     "is gone. Entries of your own, and the reminder settings, mail text and picture you gave\n"
     "a linked entry, are never touched.\n"
     "\n"
     "  link add SOURCE  prints the new link's number. SOURCE is a CardDAV address book or\n"
     "                   the address-book home of a server (http:// or https://; a home's\n"
     "                   address books are all followed), a folder of .vcf files (as\n"
     "                   vdirsyncer keeps one) or a single .vcf file\n"
     "    --user NAME           CardDAV: the user name (Basic authentication)\n"
     "    --password-file FILE  CardDAV: the password is the first line of FILE (\"-\":\n"
     "                          standard input); kept enciphered in links.ini, which only\n"
     "                          you can read\n"
     "    --mail none|1|2|3     which EMAIL becomes the entry's address (default none)\n"
     "    --remark CODE         what becomes the entry's remark (default 7, see import)\n"
     "    --anniversaries yes|no  anniversaries become entries of their own (default yes)\n"
     "  link list        number, source and the time of the last sync, separated by TAB\n"
     "  link remove N    removes the link and the entries made from it\n"
     "    --keep-entries  the entries stay, as entries of your own\n"},
    {"sync", "sync", "reads every linked address book and follows its changes",
     "Reads every linked address book (see link) and adds, changes and removes the entries\n"
     "made from it. Prints for each link its number, source and what it did, then a line per\n"
     "entry: \"+\" added, \"~\" changed, \"-\" removed, with number, name and date (TAB\n"
     "between them); cards that could not be taken over go to standard error. A CardDAV\n"
     "address book that did not change costs one request.\n"
     "A source that cannot be reached or read, or that refuses the password, changes nothing\n"
     "and says why; the exit status is 1 then. The desktop program syncs at its start, with\n"
     "each daily check and on demand; remind syncs first as well.\n"},
    {"options", "options [--ics-file PATH | --no-ics-file]", "stored settings: the calendar file",
     "Without an option prints the stored settings this command sets, one \"Key: value\" line\n"
     "each.\n"
     "\n"
     "  --ics-file PATH  keeps an iCalendar file of every entry at PATH (\".ics\" is added\n"
     "                   when missing), written now and after every change, by the desktop\n"
     "                   program and tagwacht-cli alike; a calendar program can subscribe\n"
     "                   to it\n"
     "  --no-ics-file    stops keeping it (the file stays)\n"},
    {"help", "help [COMMAND]", "the overview, or the help of one command",
     "Prints the overview of all commands, or the help of COMMAND. COMMAND --help does the\n"
     "same.\n"},
};

#undef TW_FIELD_CODES

// Edit distance with swaps of neighbours (optimal string alignment), which is the usual slip.
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] holds the distance between the first i characters of a and the first j characters of
    // b, so the table has a.size()+1 rows of b.size()+1 cells. The first column and first row
    // count only deletions or insertions, and that is also the whole answer when either word is
    // empty.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            // A cell takes the cheapest of three steps: drop a[i-1], add b[j-1], or pair the two
            // characters. Pairing is free when they match and costs one when one replaces the
            // other.
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours written the wrong way round cost one step instead of two
            // replacements. For "--sotr" against "--sort" at i = j = 6, a[5] equals b[4] and a[4]
            // equals b[5], so the cell takes d[4][4] + 1 = 0 + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    // The last cell is the distance between the two whole words.
    return d[a.size()][b.size()];
}

}  // namespace

// The span carries the table's length with it, so callers walk every command in table order
// without a count of their own.
std::span<const TCommandHelp> CommandHelps() { return kCommands; }

// Compares the whole name exactly, letter case included, and returns the first match; "Show",
// "lis" or an empty name give nullptr. The pointer refers into the static table and stays valid
// for the whole run.
const TCommandHelp* FindCommandHelp(std::string_view name) {
    for (const TCommandHelp& help : kCommands)
        if (name == help.Name) return &help;
    return nullptr;
}

// Puts together a fixed head, one line per command from the table, and a fixed tail, so a command
// added to the table appears in the overview without further change.
std::string UsageText() {
    std::string text =
        "usage: tagwacht-cli [--data-dir DIR] [--program-dir DIR] COMMAND [ARGS]\n"
        "       tagwacht-cli --help | --version | help [COMMAND] | COMMAND --help\n"
        "\n"
        "Tagwacht's birthday and anniversary list without a screen: for scripts and for the\n"
        "daily reminder job.\n"
        "\n"
        "  --data-dir DIR     the data folder to work on\n"
        "  --program-dir DIR  the folder with languages/ (default: found from the program's place)\n"
        "\n"
        "commands:\n";
    for (const TCommandHelp& help : kCommands) {
        // Pads each line to ten characters so that the summaries start in one column: "  show" is
        // six long and gets four blanks, and "  options" is nine long and gets one. A line of ten
        // or more gets a single blank, so a longer name still stays apart from its summary.
        std::string line = std::string("  ") + help.Name;
        line.append(line.size() < 10 ? 10 - line.size() : 1, ' ');
        text += line + help.Summary + "\n";
    }
    // The exit statuses listed here are the values of TExit in cli_context.h (0, 1, 2 and 3); a
    // new status there needs its line here as well.
    text +=
        "\n"
        "\"tagwacht-cli help COMMAND\" tells the command's options and codes.\n"
        "The data folder is --data-dir, else TAGWACHT_DATA_DIR, else savedir.txt in the program\n"
        "folder, else $XDG_DATA_HOME/Tagwacht (~/.local/share/Tagwacht).\n"
        "Exit status: 0 success, 1 the command failed, 2 wrong use, 3 (remind) a mail not sent.\n";
    return text;
}

// Every command's help begins with the global options, which come before the command. The synopsis
// then gives the command and its own options, and the description follows after a blank line.
std::string CommandHelpText(const TCommandHelp& help) {
    return std::string("usage: tagwacht-cli [--data-dir DIR] ") + help.Synopsis + "\n\n" + help.Description;
}

// Ends in a line feed, so callers can write it as it is.
std::string VersionLine() { return std::string("tagwacht-cli ") + kVersionString + "\n"; }

// Scans the candidates once and keeps the first one at the smallest distance. A later candidate
// replaces it only when strictly nearer, so among equally near candidates the earlier one in the
// list wins. An empty best marks that none has been taken yet.
std::string NearestWord(std::string_view word, std::span<const std::string_view> candidates) {
    std::string_view best;
    size_t best_distance = 0;
    for (std::string_view candidate : candidates) {
        const size_t distance = EditDistance(word, candidate);
        if (best.empty() || distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    // Up to a third of the longer word's length may differ, but at least one step. "--sotr"
    // against "--sort" allows 6 / 3 = 2, so the swap at distance 1 is named, while "--foo" against
    // "--sort" is 3 steps apart and gets no hint.
    const size_t allowed = std::max<size_t>(1, std::max(word.size(), best.size()) / 3);
    // There is no hint either when there are no candidates at all, or when the word is itself a
    // candidate at distance 0, where the hint would only repeat it.
    if (best.empty() || best_distance == 0 || best_distance > allowed) return {};
    return std::string(best);
}

// The hint starts with a blank so that it can be appended straight to an error text, as in unknown
// option --sotr (did you mean "--sort"?). When NearestWord finds nothing, the empty string leaves
// the message ending at the word.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates) {
    const std::string nearest = NearestWord(word, candidates);
    return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

}  // namespace tw::cli
