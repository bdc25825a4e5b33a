/*
 * Implements the shared test helpers: a message sink that records boxes, a temporary folder,
 * whole-file reads and writes, a generated language file installed as the current language, and
 * guards for environment variables, the file size limit and the clock. There is also a checked
 * date maker, plus ways to make a data folder's lock unobtainable. The guards change process-wide
 * state in their constructors and put it back in their destructors, so their lifetimes must nest.
 */
#include "core/test_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tw::test {

// Text and icon are recorded for every box. Ok-only boxes answer Ok without touching the queue;
// other boxes take the front of Answers, or Yes when it is empty.
TMsgAnswer TRecordingMessages::MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) {
    Boxes.push_back(text);
    Icons.push_back(icon);
    if (buttons == TMsgButtons::Ok) return TMsgAnswer::Ok;
    if (Answers.empty()) return TMsgAnswer::Yes;
    TMsgAnswer answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
}

std::string FixedClockPrefix(const std::string& date_time) {
    return "LD_PRELOAD='/usr/$LIB/faketime/libfaketime.so.1' FAKETIME='@" + date_time +
           "' ASAN_OPTIONS=verify_asan_link_order=0 ";
}

TTempDir::TTempDir() {
    // mkdtemp replaces the trailing XXXXXX inside the string's own buffer and creates the folder,
    // which is why the pattern is built as a mutable string first.
    std::string pattern = (std::filesystem::temp_directory_path() / "tagwacht-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode writes the bytes exactly, with no newline translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

namespace {

std::string TestLanguageFile(const std::map<int, std::string>& texts) {
    std::string file = "[Information]\r\nLanguage=Test\r\nMadeBy=\r\nEMail=\r\n\r\n[Strings]\r\n";
    for (int n = 0; n <= 199; ++n) {
        auto given = texts.find(n);
        file += std::to_string(n) + "=" + (given != texts.end() ? given->second : "T" + std::to_string(n)) +
                "\r\n";
    }
    // Texts of the higher numbers only where a test gives them.
    for (auto given = texts.upper_bound(199); given != texts.end(); ++given)
        file += std::to_string(given->first) + "=" + given->second + "\r\n";
    return file;
}

}  // namespace

TTestLanguage::TTestLanguage(std::map<int, std::string> texts, const std::string& extra_sections)
    : languages_(dir_.Path(), options_) {
    WriteFile(dir_.File("test.twl"), TestLanguageFile(texts) + extra_sections);
    // Order matters here. The language file and the options entry naming it come first; then the
    // list, the current language and the strings are loaded; only then is the set installed
    // globally.
    options_.Open(dir_.File("options.ini"));
    options_.WriteString("Language", "CurrentLang", "test.twl");
    languages_.LoadLanguages();
    languages_.GetCurrentLanguage();
    languages_.LoadStrings();
    SetLanguages(&languages_);
}

// Uninstalled, so the global pointer never outlives the languages it points to.
TTestLanguage::~TTestLanguage() { SetLanguages(nullptr); }

TScopedLocale::TScopedLocale(const std::string& lc_all, const std::string& lc_messages,
                             const std::string& lang) {
    // Each pair binds the variable name to the matching constructor parameter.
    for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"LC_ALL", lc_all},
                                      {"LC_MESSAGES", lc_messages},
                                      {"LANG", lang}}) {
        const char* old = std::getenv(name);
        // An unset variable is saved as nullopt, so the destructor unsets it again instead of
        // setting it to an empty value.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
}

TScopedLocale::~TScopedLocale() {
    for (const auto& [name, old] : saved_) {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

TDateTime D(int day, int month, int year) {
    auto date = EncodeDate(year, month, day);
    EXPECT_TRUE(date.has_value()) << day << "." << month << "." << year;
    // A failed encoding fails the calling test with the day, month and year, then goes on with day
    // value 0.
    return date.value_or(0);
}

TFileSizeLimit::TFileSizeLimit(unsigned long long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; the hard limit is kept as read.
    saved_current_ = limit.rlim_cur;
    // Ignoring SIGXFSZ turns a write past the limit into an error return instead of ending the
    // process.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_current_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, saved_handler_);
}

std::vector<TUnwritableFolder> UnwritableFolders() {
    std::vector<TUnwritableFolder> folders = {
        {"a folder where the lock file belongs",
         [](const std::string& data_dir) {
             // The lock file is replaced by a folder of the same name, which blocks the lock even
             // for root. Its Undo is empty because the folder can be removed as it stands.
             std::filesystem::remove(data_dir + "/tagwacht.lock");
             std::filesystem::create_directory(data_dir + "/tagwacht.lock");
         },
         [](const std::string&) {}},
    };
    // Root is not held back by permission bits, so this way is offered only to other users. Its
    // Undo restores 0755 so the folder and its contents can be removed.
    if (geteuid() != 0)
        folders.push_back({"a folder without write permission",
                           [](const std::string& data_dir) { chmod(data_dir.c_str(), 0555); },
                           [](const std::string& data_dir) { chmod(data_dir.c_str(), 0755); }});
    return folders;
}

}  // namespace tw::test
