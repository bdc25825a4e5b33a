/*
 * Finds the usable *.twl files of one folder, picks the current language and serves its numbered
 * texts. LoadLanguages opens each valid file once and keeps it in Languages. GetCurrentLanguage
 * then sets Current from options or a default, and LoadStrings fills that language's texts and the
 * key index that GetText reads. The free functions reach one installed TTWLanguages set by
 * SetLanguages. GetText keeps the language LoadStrings loaded even after Current changes.
 */
#include "core/languages/languages.h"

#include <dirent.h>

#include <cstdlib>

#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

const TTWLanguages* g_languages = nullptr;

constexpr const char* kDefaultLanguage = "german.twl";

// Language and territory of a locale name: "en_US.UTF-8" -> {"en", "us"}, "de@euro" -> {"de", ""}.
struct TLocaleParts {
    std::string Language;
    std::string Territory;
};

TLocaleParts SplitLocale(const std::string& locale) {
    const size_t language_end = locale.find_first_of("_.@");
    TLocaleParts parts{LowerAscii(locale.substr(0, language_end)), ""};
    if (language_end != std::string::npos && locale[language_end] == '_') {
        const size_t territory_end = locale.find_first_of(".@", language_end + 1);
        // Example: "de_AT@euro" splits at 2 and 5, giving {"de", "at"}. For "en_US", territory_end
        // is npos; the oversized count makes substr take the rest, giving "us".
        parts.Territory = LowerAscii(locale.substr(language_end + 1, territory_end - language_end - 1));
    }
    return parts;
}

}  // namespace

std::string UserMessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "";
}

TTWLanguages::TTWLanguages(std::string language_dir, TIniStore& options_ini)
    : language_dir_(std::move(language_dir)), options_ini_(&options_ini) {}

std::vector<std::string> TTWLanguages::ScanFolder() const {
    std::vector<std::string> names;
    DIR* dir = opendir(language_dir_.c_str());
    if (!dir) return names;
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        // Names come in readdir order. Besides matching the mask, each must pass FileExists; "."
        // and ".." never match.
        if (MatchesMask(name, "*.twl") && FileExists(language_dir_ + "/" + name)) names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool TTWLanguages::IsValidLanguageFile(const std::string& name) const {
    std::string path = language_dir_ + "/" + name;
    if (!FileExists(path)) return false;
    TIniStore file;
    // Each call opens and parses the file anew. CountLanguages and GetDefaultLanguage therefore
    // read every file again.
    if (!file.Open(path)) return false;
    return file.ValueExists("Information", "Language") && file.ValueExists("Information", "MadeBy") &&
           file.ValueExists("Information", "EMail") && file.SectionExists("Strings");
}

bool TTWLanguages::LoadLanguages() {
    Languages.clear();
    first_index_.clear();
    loaded_index_ = -1;
    // A missing folder is no error here: Languages stays empty, and the fatal stop falls to
    // GetCurrentLanguage.
    if (!DirectoryExists(language_dir_)) return true;
    for (const std::string& name : ScanFolder()) {
        if (!IsValidLanguageFile(name)) continue;
        TTWLanguage language;
        language.IniFile = std::make_unique<TIniStore>();
        // This second open can fail although validation passed. Loading then stops with false, and
        // Languages keeps only the files loaded before it.
        if (!language.IniFile->Open(language_dir_ + "/" + name)) {
            ShowFatalError("Wrong language file found");
            return false;
        }
        language.Language = language.IniFile->ReadString("Information", "Language", "");
        language.MadeBy = language.IniFile->ReadString("Information", "MadeBy", "");
        language.Locale = language.IniFile->ReadString("Information", "Locale", "");
        language.Manual = language.IniFile->ReadString("Information", "Manual", "");
        language.EMail = language.IniFile->ReadString("Information", "EMail", "");
        Languages.push_back(std::move(language));
    }
    return true;
}

int TTWLanguages::CountLanguages() const {
    if (!DirectoryExists(language_dir_)) return 0;
    int count = 0;
    for (const std::string& name : ScanFolder()) count += IsValidLanguageFile(name);
    return count;
}

std::string TTWLanguages::GetDefaultLanguage() const {
    if (!DirectoryExists(language_dir_)) return "";
    // The first start speaks the desktop's language when a file speaks it.
    const std::string spoken = LanguageForLocale(UserMessagesLocale());
    if (!spoken.empty() && IsValidLanguageFile(spoken)) return spoken;
    if (FileExists(language_dir_ + "/" + kDefaultLanguage) && IsValidLanguageFile(kDefaultLanguage))
        return kDefaultLanguage;
    for (const std::string& name : ScanFolder())
        if (IsValidLanguageFile(name)) return name;
    return "";
}

std::string TTWLanguages::GetCurrentLanguage() {
    std::string result;
    // A stored name is joined onto language_dir_. An invalid name is reported, then replaced by
    // the default, which is written back.
    if (options_ini_->ValueExists("Language", "CurrentLang")) {
        std::string stored = options_ini_->ReadString("Language", "CurrentLang", "");
        // A stored name is a bare file name; anything with a folder part is not a language.
        if (stored.find('/') == std::string::npos && IsValidLanguageFile(stored))
            result = stored;
        else
            ShowError("The selected language file is not available");
    }
    if (result.empty()) {
        if (CountLanguages() == 0) {
            ShowFatalError("There are no languages available");
            return "";
        }
        result = GetDefaultLanguage();
        SetCurrentLanguage(result);
    }
    Current = result;
    return result;
}

void TTWLanguages::SetCurrentLanguage(const std::string& name) {
    options_ini_->WriteString("Language", "CurrentLang", name);
    std::string error;
    if (!options_ini_->UpdateFile(&error)) ShowError(error);
    Current = name;
}

std::string TTWLanguages::LanguageForLocale(const std::string& locale) const {
    const TLocaleParts wanted = SplitLocale(locale);
    // Locales that name no real language ("C", "POSIX", or an empty value) choose nothing.
    if (wanted.Language.empty() || wanted.Language == "c" || wanted.Language == "posix") return "";
    std::string same_language;
    for (const TTWLanguage& language : Languages) {
        if (!language.IniFile) continue;
        const TLocaleParts parts = SplitLocale(language.Locale);
        if (parts.Language != wanted.Language) continue;
        std::string name = ExtractFileName(language.IniFile->FileName());
        // A territory match returns at once; otherwise the first file of the same language wins.
        // Example: for "de_AT.UTF-8" with files naming "de_DE" and then "de_AT", the second is
        // chosen; with only "de_DE", that one is.
        if (!wanted.Territory.empty() && parts.Territory == wanted.Territory) return name;
        if (same_language.empty()) same_language = std::move(name);
    }
    return same_language;
}

int TTWLanguages::IndexOfLanguage(const std::string& name) const {
    for (size_t i = 0; i < Languages.size(); ++i)
        if (Languages[i].IniFile && ExtractFileName(Languages[i].IniFile->FileName()) == name)
            return static_cast<int>(i);
    return -1;
}

void TTWLanguages::LoadStrings() {
    int index = IndexOfLanguage(Current);
    first_index_.clear();
    loaded_index_ = index;
    if (index < 0) return;
    TTWLanguage& language = Languages[static_cast<size_t>(index)];
    language.Numbers.clear();
    language.Texts.clear();
    for (const std::string& line : language.IniFile->ReadSectionLines("Strings")) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        // emplace keeps the first position of a repeated key. With "5=A" before "5=B", GetText(5)
        // gives "A", while Numbers and Texts hold both.
        first_index_.emplace(key, language.Numbers.size());
        language.Numbers.push_back(std::move(key));
        language.Texts.push_back(ReplaceAll(std::string_view(line).substr(eq + 1), "<br>", "\n\r"));
    }
}

std::string TTWLanguages::GetText(int number) const {
    // A language chosen in the language window is stored and the program restarts; the windows
    // and the status bar go on in the loaded language until then, not in error texts.
    const int index = loaded_index_ >= 0 ? loaded_index_ : IndexOfLanguage(Current);
    if (index < 0) return "";
    const TTWLanguage& language = Languages[static_cast<size_t>(index)];
    if (index != loaded_index_) return kMissingTextError;
    // The key is the plain decimal number, so 37 looks up "37"; a key written "037" is never
    // found.
    auto hit = first_index_.find(std::to_string(number));
    if (hit == first_index_.end() || hit->second >= language.Texts.size()) return kMissingTextError;
    return language.Texts[hit->second];
}

bool TTWLanguages::IsTextOfAnyLanguage(int number, const std::string& text) const {
    const std::string key = std::to_string(number);
    for (const TTWLanguage& language : Languages) {
        if (!language.IniFile || !language.IniFile->ValueExists("Strings", key)) continue;
        // Each file is read through its open store, so languages whose texts were never loaded are
        // compared too. The "<br>" replacement matches LoadStrings, so the text is compared in
        // GetText's form.
        if (ReplaceAll(language.IniFile->ReadString("Strings", key, ""), "<br>", "\n\r") == text) return true;
    }
    return false;
}

void SetLanguages(const TTWLanguages* languages) { g_languages = languages; }

std::string GetText(int number) { return g_languages ? g_languages->GetText(number) : ""; }

bool IsTextOfAnyLanguage(int number, const std::string& text) {
    return g_languages && g_languages->IsTextOfAnyLanguage(number, text);
}

std::string TTWLanguages::CurrentLocale() const {
    // These follow Current, not the loaded texts, so they reflect a new choice at once while
    // GetText does not.
    const int index = IndexOfLanguage(Current);
    return index < 0 ? std::string() : Languages[static_cast<size_t>(index)].Locale;
}

std::string TTWLanguages::CurrentManual() const {
    const int index = IndexOfLanguage(Current);
    return index < 0 ? std::string() : Languages[static_cast<size_t>(index)].Manual;
}

}  // namespace tw
