#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ini/ini_store.h"

namespace tw {

/// One usable language file.
struct TTWLanguage {
    std::string Language;  ///< display name, [Information] Language
    std::string MadeBy;    ///< translator line, [Information] MadeBy
    std::string EMail;     ///< contact line, [Information] EMail
    /// Name of the locale whose month and day names go with the texts ("de_DE"), [Information]
    /// Locale; empty when the file names none.
    std::string Locale;
    /// The language's manual, relative to the program folder ("manual/en/index.html"),
    /// [Information] Manual; empty when the file names none.
    std::string Manual;
    std::unique_ptr<TIniStore> IniFile;  ///< the open file, kept until the program ends
    std::vector<std::string> Texts;      ///< [Strings] texts; filled for the current language only
    std::vector<std::string> Numbers;    ///< [Strings] keys, index-aligned with Texts
};

/// The language files of the program folder and the current language's texts.
class TTWLanguages {
  public:
    /// language_dir: the folder "languages" of the program folder; options_ini: where the choice
    /// is kept (section "Language", key "CurrentLang").
    TTWLanguages(std::string language_dir, TIniStore& options_ini);

    std::string Current;                 ///< bare file name of the current language
    std::vector<TTWLanguage> Languages;  ///< usable files, in folder order

    /// Scans the folder and fills Languages. False after a fatal stop ("Wrong language file
    /// found").
    bool LoadLanguages();
    /// True when the file exists, reads as INI, has Language, MadeBy and EMail in [Information]
    /// and has a [Strings] section.
    bool IsValidLanguageFile(const std::string& name) const;
    int CountLanguages() const;
    /// The language of the user's locale (LanguageForLocale of UserMessagesLocale) when a file
    /// speaks it, else "german.twl" when usable, else the first usable file; empty when there is
    /// none.
    std::string GetDefaultLanguage() const;
    /// The file among Languages whose Locale names the language of a locale as the environment
    /// writes it ("en_US.UTF-8", "de_AT@euro"); one that names the territory too comes first,
    /// otherwise the first in folder order. Empty when none does (always for "C" and "POSIX").
    std::string LanguageForLocale(const std::string& locale) const;
    /// Determines the current language from options.ini or the default, stores the default when
    /// it had to choose, and sets Current. Empty after a fatal stop (no languages at all).
    std::string GetCurrentLanguage();
    /// Stores the choice in options.ini, writes the file at once and sets Current.
    void SetCurrentLanguage(const std::string& name);
    /// Index of the record whose file has exactly this bare name, or -1.
    int IndexOfLanguage(const std::string& name) const;
    /// Fills Numbers and Texts of the current language; "<br>" becomes LF CR.
    void LoadStrings();
    /// The text of the number in the language whose texts LoadStrings loaded last; the English
    /// error text when the number is missing; empty when no language is current. A choice stored
    /// since (SetCurrentLanguage) takes effect with the next start: until then the texts stay.
    std::string GetText(int number) const;

    /// True when the text is the text of that number in any usable language file, as GetText
    /// would give it there (a default text written while another language was current).
    bool IsTextOfAnyLanguage(int number, const std::string& text) const;

    const std::string& LanguageDir() const { return language_dir_; }
    /// The current language's Locale; empty when it names none or no language is current.
    std::string CurrentLocale() const;
    /// The current language's Manual; empty when it names none or no language is current.
    std::string CurrentManual() const;

  private:
    std::vector<std::string> ScanFolder() const;

    std::string language_dir_;
    TIniStore* options_ini_;
    // First position of each [Strings] key of the current language, so a look-up does not walk
    // the list (the list fill asks for texts for every row).
    std::unordered_map<std::string, size_t> first_index_;
    int loaded_index_ = -1;
};

/// The locale of the user's messages as the environment names it: the first of LC_ALL,
/// LC_MESSAGES and LANG that is set and not empty ("en_US.UTF-8"); empty when none is.
std::string UserMessagesLocale();

/// Installs the languages that GetText reads (not owned); nullptr before they exist.
void SetLanguages(const TTWLanguages* languages);

/// The text of that number in the current language; empty before languages exist.
std::string GetText(int number);

/// TTWLanguages::IsTextOfAnyLanguage of the installed languages; false before they exist.
bool IsTextOfAnyLanguage(int number, const std::string& text);

/// The text that GetText gives for a number the language file lacks.
inline constexpr const char* kMissingTextError = "Error. This String ist not available in this language.";

}  // namespace tw
