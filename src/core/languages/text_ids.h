#pragma once

namespace tw {

/// Numbers of the language texts that the code shows, named by what they say (the English text
/// of each follows it).
inline constexpr int kTextNameTooShort = 0;       ///< The name must be at least 2 characters long.
inline constexpr int kTextOwnEventTooShort = 1;   ///< The name of your own event must be at least 3 ...
inline constexpr int kTextDateInvalid = 2;        ///< The date is not valid. Please enter it as DD.MM.YYYY.
inline constexpr int kTextEMailInvalid = 3;       ///< The e-mail address is not valid.
inline constexpr int kTextChooseOneOption = 4;    ///< Please choose at least one option.
inline constexpr int kTextRecipientTooShort = 5;  ///< The recipient's e-mail address must be at least 7 ...
inline constexpr int kTextSenderTooShort = 6;     ///< The sender's e-mail address must be at least 7 ...
inline constexpr int kTextMailTextMissing = 7;    ///< Please enter a mail text.
inline constexpr int kTextPleaseCorrect = 8;      ///< Please correct the following
inline constexpr int kTextChangeEntry = 9;        ///< Change entry
inline constexpr int kTextNewEntry = 10;          ///< New entry
inline constexpr int kTextNameExists = 11;        ///< An entry with this name already exists. Do you want ...
inline constexpr int kTextClose = 12;             ///< Close
inline constexpr int kTextBack = 13;              ///< Back
inline constexpr int kTextFinish = 14;            ///< Finish
inline constexpr int kTextNext = 15;              ///< Next
inline constexpr int kTextStep = 16;              ///< Step
inline constexpr int kTextOf = 17;                ///< of
inline constexpr int kTextStepBasics = 18;        ///< Enter the name, the date and the kind of event.
inline constexpr int kTextRequiredField = 19;     ///< required field
inline constexpr int kTextStepTimes = 20;         ///< When would you like to be reminded?
inline constexpr int kTextStepChannels = 21;      ///< How would you like to be reminded?
inline constexpr int kTextStepSummary = 22;       ///< Check your details and save the entry.
inline constexpr int kTextCloseUnsaved = 23;   ///< The entry has not been saved yet. Do you really want ...
inline constexpr int kTextPlaceholders = 24;   ///< You can use placeholders in the mail text; ...
inline constexpr int kTextUnknownYear = 25;    ///< If you do not know the year, enter 9999 as the year. ...
inline constexpr int kTextNoEntries = 26;      ///< No entries
inline constexpr int kTextOneEntry = 27;       ///< 1 entry
inline constexpr int kTextEntries = 28;        ///< entries
inline constexpr int kTextError = 29;          ///< Error
inline constexpr int kTextFatalError = 30;     ///< Fatal error
inline constexpr int kTextWillClose = 31;      ///< Tagwacht will now close.
inline constexpr int kTextReadError = 37;      ///< Error reading from the file "%s", section "%s", key "%s"
inline constexpr int kTextTextShortened = 38;  ///< The text is too long and has been shortened.
inline constexpr int kTextValueRaisedToMinimum =
    39;  ///< The value is too small and has been set to the minimum in...
inline constexpr int kTextValueLoweredToMaximum =
    40;                                     ///< The value is too large and has been set to the maximum in...
inline constexpr int kTextColumnName = 41;  ///< Name
inline constexpr int kTextColumnRemark = 42;               ///< Remark
inline constexpr int kTextColumnEMail = 43;                ///< E-mail
inline constexpr int kTextColumnAge = 44;                  ///< Age
inline constexpr int kTextColumnEvent = 45;                ///< Event
inline constexpr int kTextColumnDate = 46;                 ///< Date
inline constexpr int kTextColumnNextTime = 47;             ///< Next time
inline constexpr int kTextPrintPageHeader = 50;            ///< Tagwacht %s - list as of %s - page %d
inline constexpr int kTextEntryNotDeletedCompletely = 52;  ///< The entry %s could not be deleted completely.
inline constexpr int kTextAgeUnknown = 64;                 ///< unknown
inline constexpr int kTextOneYear = 65;                    ///< 1 year
inline constexpr int kTextYears = 66;                      ///< years
inline constexpr int kTextOneMonth = 68;                   ///< 1 month
inline constexpr int kTextAndOneMonth = 69;                ///< and 1 month
inline constexpr int kTextMonths = 70;                     ///< months
inline constexpr int kTextYearsAndMonths = 71;             ///< %s and %d months
inline constexpr int kTextMonday = 72;                     ///< Monday (73 to 78: Tuesday to Sunday)
inline constexpr int kTextErrorInEntry = 79;               ///< Error in the entry
inline constexpr int kTextEventSetToBirthday =
    80;  ///< The kind of event was not valid and has been set to birth...
inline constexpr int kTextEntryNotValid =
    81;  ///< The entry is not valid (name too short, faulty e-mail add...
inline constexpr int kTextWeekdayUnknown = 82;       ///< Weekday unknown
inline constexpr int kTextBirthday = 83;             ///< Birthday
inline constexpr int kTextWeddingAnniversary = 84;   ///< Wedding anniversary
inline constexpr int kTextMarksNotSaved = 86;        ///< The reminder records could not be saved.
inline constexpr int kTextStandard = 100;            ///< Standard
inline constexpr int kTextSound = 101;               ///< Sound
inline constexpr int kTextKeyboardLights = 102;      ///< Keyboard lights
inline constexpr int kTextSpeech = 103;              ///< Speech
inline constexpr int kTextSpeechNotStarted = 105;    ///< The speech output could not be started.
inline constexpr int kTextDefaultMailSubject = 106;  ///< Reminder from Tagwacht
inline constexpr int kTextUpdateNotFetched =
    107;                                     ///< The update information could not be fetched. Please check...
inline constexpr int kTextNewVersion = 108;  ///< A new version of Tagwacht is available!<br><br>Version: %...
inline constexpr int kTextRemindUpdateLater =
    109;                                    ///< Would you like to be reminded of this update again later?
inline constexpr int kTextNews = 110;       ///< News from Tagwacht:<br><br>%s<br><br>(of %s)<br><br>Would...
inline constexpr int kTextNoUpdates = 111;  ///< There are no new updates or messages. You are using the c...
inline constexpr int kTextUpdateNotRead = 112;     ///< The update information could not be read.
inline constexpr int kTextImportingArchive = 113;  ///< Importing Tagwacht file...
inline constexpr int kTextImportFinished = 114;    ///< Import finished.
inline constexpr int kTextCompressQuestion =
    115;                                   ///< Should the data be compressed?<br>(Yes: smaller file, No:...
inline constexpr int kTextListAsOf = 116;  ///< Tagwacht - list as of
inline constexpr int kTextNoRemark = 117;  ///< (no remark)
inline constexpr int kTextWeekdayAndDate = 118;   ///< %s, %s
inline constexpr int kTextZodiacSign = 119;       ///< Zodiac sign
inline constexpr int kTextDeleteThisEntry = 120;  ///< Do you really want to delete this entry?
inline constexpr int kTextFirstName = 121;        ///< First name
inline constexpr int kTextLastName = 122;         ///< Last name
inline constexpr int kTextSelectItemFirst = 123;  ///< Please select an item in the list first.
inline constexpr int kTextSelectExportField = 124;  ///< Please select at least one field to export.
inline constexpr int kTextExportDone = 125;       ///< The export was completed successfully.
inline constexpr int kTextExportFailed = 126;     ///< An error occurred during the export.
inline constexpr int kTextNameOrderHelp = 127;     ///< how first and last name are cut from the name
inline constexpr int kTextQuotesHelp = 128;        ///< what the quotes option does
inline constexpr int kTextImportFieldsIncomplete =
    129;                                     ///< For the import, select the field "Date" and either "Name"...
inline constexpr int kTextImportDone = 130;  ///< The data were imported successfully.
inline constexpr int kTextImportSkipped =
    131;  ///< The data were imported, but some entries could not be tak...
inline constexpr int kTextImportFailed = 132;  ///< An error occurred during the import.
inline constexpr int kTextNoVCards = 133;  ///< Please check that the chosen file holds contacts in vCard...
inline constexpr int kTextLanguageAlreadySelected = 134;  ///< This language is already selected.
inline constexpr int kTextLanguageChanged =
    135;  ///< The language has been changed. Tagwacht will now restart.
inline constexpr int kTextSelectEntryFirst = 136;   ///< Please select an entry first.
inline constexpr int kTextSelectOneToChange = 137;  ///< Please select only one entry to change.
inline constexpr int kTextDeleteOne = 138;          ///< Do you really want to delete the selected entry?
inline constexpr int kTextDeleteMany = 139;         ///< Do you really want to delete the %d selected entries?
inline constexpr int kTextNothingDue = 141;         ///< There are no reminders due today.
inline constexpr int kTextReminderStep = 143;       ///< Reminder %d of %d
inline constexpr int kTextSinceTheDay = 146;        ///< %s, on %s, %s
inline constexpr int kTextToTheDay = 149;           ///< %s, on %s, %s
inline constexpr int kTextNetMessageSender = 150;   ///< Tagwacht user
inline constexpr int kTextNetMessageSent = 151;     ///< The network message has been sent.
inline constexpr int kTextNetMessageNotSent = 152;  ///< The network message could not be sent.
inline constexpr int kTextSendingMail = 153;        ///< Sending the e-mail...
inline constexpr int kTextMailSent = 154;           ///< The e-mail has been sent.
inline constexpr int kTextMailNotSent = 155;        ///< The e-mail could not be sent.
inline constexpr int kTextEnterSearchTerm = 157;    ///< Please enter a search term.
inline constexpr int kTextNoMatchingEntry = 158;    ///< No matching entry was found.
inline constexpr int kTextNoEntryFound = 159;       ///< No entry found
inline constexpr int kTextOneEntryFound = 160;      ///< 1 entry found
inline constexpr int kTextEntriesFound = 161;       ///< entries found (after the count and a blank)
inline constexpr int kTextEnterTimeServer = 162;    ///< Please enter a time server.
inline constexpr int kTextClockSet = 163;           ///< The clock has been set successfully.
inline constexpr int kTextClockNotSynchronised = 164;  ///< The clock could not be synchronised...
inline constexpr int kTextCheckAndClose = 166;      ///< Checks for reminders and then closes
inline constexpr int kTextReady = 167;              ///< Ready
inline constexpr int kTextSpringBegins = 168;       ///< Spring begins today!
inline constexpr int kTextReadingEntries = 169;     ///< Reading entries...
inline constexpr int kTextSelectOneForDetails = 170;  ///< Please select only one entry to see its details.
inline constexpr int kTextStepPicture = 177;          ///< Choose a picture if you like.
inline constexpr int kTextOneFileAtATime = 172;       ///< Only one file can be imported at a time.
inline constexpr int kTextExportCancelled = 175;      ///< The export was cancelled.
inline constexpr int kTextImportCancelled = 176;      ///< The import was cancelled.
inline constexpr int kTextDetailsDelete = 179;        ///< Delete entry
inline constexpr int kTextDetailsChange = 180;        ///< Change entry
inline constexpr int kTextDetailsClose = 181;         ///< Close window
inline constexpr int kTextPictureOpen = 182;          ///< Open picture
inline constexpr int kTextPictureSave = 183;          ///< Save picture
inline constexpr int kTextPictureBack = 184;          ///< Back
inline constexpr int kTextPictureFile = 185;          ///< Picture file
inline constexpr int kTextPictureNotSaved = 186;      ///< The picture could not be saved.
inline constexpr int kTextPictureSaved = 187;         ///< The picture has been saved.
inline constexpr int kTextPleaseWait = 188;           ///< Please wait...
inline constexpr int kTextDays = 189;                 ///< day(s)
inline constexpr int kTextSoundNotPlayed = 193;       ///< The reminder sound could not be played.
inline constexpr int kTextFolderBusy = 194;           ///< another process writes the data folder (%s)
inline constexpr int kTextFolderReadOnly = 195;       ///< this desktop instance cannot save (held or unwritable)
inline constexpr int kTextRemindedElsewhere = 196;    ///< the desktop program reminds on the folder (%s)
inline constexpr int kTextMailMayBeUnsent = 197;      ///< a reminder mail of an ended run (%s: entry id)
inline constexpr int kTextSearchExpressionInvalid = 198;  ///< the expression is invalid (%s: why, %d: position)
inline constexpr int kTextSearchTooComplex = 199;  ///< the expression takes too much work (%s: engine's words)
inline constexpr int kTextClockNotAllowed = 200;   ///< the server answered, but the clock may not be set
inline constexpr int kTextSoundFileUnusable = 142;  ///< This file cannot be used as the reminder sound.
inline constexpr int kTextNoSpeech = 191;            ///< No speech output is installed on this computer.
inline constexpr int kTextOpenSpeechDownload = 192;  ///< Would you like to open the download page now?
inline constexpr int kTextInvalidPort = 201;  ///< the port is no number from 1 to 9999; nothing applied
/// The reminder mail's text when the chosen mail text is empty: a mail-text template naming the
/// person, the occasion, the date and the age through the placeholders (%name%, %event%, ...).
inline constexpr int kTextDefaultMailBody = 260;
inline constexpr int kTextFolderNotWritable = 202;  ///< the data folder's lock cannot be taken (%s)

// The report of an import: what was added and which records were skipped, and why.
inline constexpr int kTextImportSummary = 230;      ///< %d entries added, %d records skipped.
inline constexpr int kTextNoUsableRecord = 231;     ///< The file holds no usable record.
inline constexpr int kTextImportMoreSkipped = 232;  ///< ... and %d more skipped records.
inline constexpr int kTextLabelLine = 233;          ///< Line %d
inline constexpr int kTextLabelContact = 234;       ///< Contact %d
inline constexpr int kTextLabelRecord = 235;        ///< Record %d
inline constexpr int kTextLabelEntry = 236;         ///< Entry %d
inline constexpr int kTextSkipNoDate = 237;         ///< no date
inline constexpr int kTextSkipDateUnreadable = 238;     ///< the date cannot be read: %s
inline constexpr int kTextSkipNameTooShort = 239;       ///< no name, or one shorter than 2 characters
inline constexpr int kTextSkipNameTooLong = 240;        ///< the name is longer than 255 characters
inline constexpr int kTextSkipEMailInvalid = 241;       ///< the e-mail address is not valid: %s
inline constexpr int kTextSkipExisting = 242;           ///< already in the list
inline constexpr int kTextSkipNoBirthday = 243;         ///< no birthday
inline constexpr int kTextSkipBirthdayUnreadable = 244;     ///< the birthday cannot be read: %s
inline constexpr int kTextSkipAnniversaryUnreadable = 245;  ///< the anniversary cannot be read: %s
inline constexpr int kTextSkipCardCutOff = 246;         ///< the card ends without END:VCARD
inline constexpr int kTextSkipEntryInvalid = 247;       ///< the entry is not valid
inline constexpr int kTextSkipFileEnds = 248;           ///< the file ends inside this record
inline constexpr int kTextLabelFile = 249;              ///< File "%s"
inline constexpr int kTextSkipNoVCard = 250;            ///< the file cannot be read or holds no vCard
inline constexpr int kTextImportSummaryOneAdded = 251;  ///< 1 entry added, %d records skipped.
inline constexpr int kTextImportSummaryOneSkipped = 252;  ///< %d entries added, 1 record skipped.
inline constexpr int kTextImportSummaryOneAndOne = 253;   ///< 1 entry added, 1 record skipped.
inline constexpr int kTextImportOneValueAdjusted = 254;   ///< 1 value adjusted.
inline constexpr int kTextImportValuesAdjusted = 255;     ///< %d values adjusted.
inline constexpr int kTextChangePlaceholderYear = 256;    ///< the year 1604 was read as an unknown year
inline constexpr int kTextChangeFeb29ToFeb28 = 257;       ///< 29 February without a year kept as 28 February
inline constexpr int kTextChangeFurtherBirthdays = 258;   ///< further birthdays of the card ignored: %s
inline constexpr int kTextImportMoreAdjusted = 259;       ///< ... and %d more adjusted values.
inline constexpr int kTextSkipDateOfLabelUnreadable = 268;  ///< the date "%s" (label) cannot be read: %s
inline constexpr int kTextNotATextFile = 261;               ///< The file "%s" is not a text file.
inline constexpr int kTextFileEmpty = 262;                  ///< The file "%s" is empty.

// Archive members the import refuses (%s: the member's name).
inline constexpr int kTextMemberOutside = 263;       ///< its path is absolute or holds "." or ".."
inline constexpr int kTextMemberInFolder = 264;      ///< it lies in a folder and is no picture
inline constexpr int kTextMemberNotPlainFile = 265;  ///< it is a link, a folder or no plain file
inline constexpr int kTextMemberTooLarge = 266;      ///< the archive unpacks to more than %d MB
inline constexpr int kTextMemberDamaged = 267;       ///< it cannot be unpacked: %s (the library's words)

// Linked address books: what a sync did, why one could not read its source, and the calendar
// file that follows the entries.
inline constexpr int kTextSyncSummary = 300;        ///< %d added, %d changed, %d removed.
inline constexpr int kTextSyncUnreachable = 304;    ///< the server cannot be reached (%s: why)
inline constexpr int kTextSyncRefused = 305;        ///< user name or password refused (%s: status)
inline constexpr int kTextSyncForbidden = 306;      ///< access refused (%s: status)
inline constexpr int kTextSyncNotFound = 307;       ///< nothing at this address (%s: status)
inline constexpr int kTextSyncTls = 308;            ///< secure connection failed (%s: why)
inline constexpr int kTextSyncBadAnswer = 309;      ///< the answer cannot be read (%s: why)
inline constexpr int kTextSyncNoAddressBook = 310;  ///< no address book at this address
inline constexpr int kTextSyncFolderUnreadable = 311;  ///< folder gone or unreadable (%s path, %s why)
inline constexpr int kTextSyncFileUnreadable = 312;    ///< file gone or unreadable (%s: path)
inline constexpr int kTextSyncServerError = 313;       ///< the server answered an error (%s: status)
inline constexpr int kTextSyncNotSaved = 314;          ///< the changes could not be saved (%s: why)
inline constexpr int kTextSyncNever = 315;             ///< never
inline constexpr int kTextLinkExists = 317;            ///< this source is linked already (%d: number)
inline constexpr int kTextLinkSourceMissing = 318;     ///< no such file or folder (%s: path)
inline constexpr int kTextNoLinks = 319;               ///< No address book is linked.
inline constexpr int kTextLinkNotFound = 320;          ///< there is no link with this number (%d)
inline constexpr int kTextSkipCardNotSent = 321;       ///< the server did not send this card
inline constexpr int kTextLabelCard = 322;             ///< Card "%s"
inline constexpr int kTextCalendarFileNotWritten = 323;  ///< the calendar file cannot be written (%s, %s)
inline constexpr int kTextSyncFailedNothingChanged = 324;  ///< %s (the reason) Nothing was changed.
inline constexpr int kTextLabelEvent = 326;            ///< Event %d (of a calendar file)
inline constexpr int kTextSkipNotYearly = 327;         ///< not a yearly event
inline constexpr int kTextYearlyEvent = 328;           ///< Yearly event (the kind of an own event)
inline constexpr int kTextNoCalendar = 329;            ///< the file holds no iCalendar events
inline constexpr int kTextSyncNotLoaded = 330;         ///< the entries are not loaded; nothing synced
inline constexpr int kTextRemoveLinkDelete = 331;      ///< remove the link (%s)? its entries are deleted
inline constexpr int kTextRemoveLinkKeep = 332;        ///< remove the link (%s)? its entries stay

// What the desktop lacks: a program for the manual, a printer, the keyboard lights.
inline constexpr int kTextNoProgramForManual = 270;  ///< no program opens the manual; it lies at %s
inline constexpr int kTextNoPrinter = 271;           ///< no printer is set up
inline constexpr int kTextNoKeyboardLights = 272;    ///< the keyboard lights cannot be set on this desktop

}  // namespace tw
