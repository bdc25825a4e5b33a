#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/text/clock.h"
#include "core/text/messages.h"

namespace tw::test {

/// Records every message box and fatal stop instead of showing them; questions are answered
/// from a queue (default: the first button).
class TRecordingMessages : public TMessages {
  public:
    TRecordingMessages() { SetMessages(this); }
    ~TRecordingMessages() override { SetMessages(nullptr); }

    TMsgAnswer MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) override;
    void FatalStop() override { ++FatalStops; }

    std::vector<std::string> Boxes;
    std::vector<TMsgIcon> Icons;
    std::vector<TMsgAnswer> Answers;  ///< answers for Yes/No boxes, used from the front
    int FatalStops = 0;
};

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Writes a file with the given bytes, creating nothing else.
void WriteFile(const std::string& path, const std::string& bytes);
/// The whole file, or "" when missing.
std::string ReadFile(const std::string& path);

/// The start of a shell command whose program sees its clock start at date_time ("YYYY-MM-DD
/// hh:mm:ss") and run on: libfaketime preloaded directly. (The faketime wrapper keeps a named
/// semaphore per process that a killed run leaves behind, and a later wrapper that gets the same
/// process id then refuses to start.) In sanitizer builds the library comes ahead of the
/// sanitizer runtime, which would otherwise refuse it.
std::string FixedClockPrefix(const std::string& date_time);

/// A language set for tests: a language folder holding "test.twl" whose [Strings] text for
/// number N is "T<N>" unless given otherwise, made current and installed for GetText.
/// extra_sections is appended to the file as written (window sections).
class TTestLanguage {
  public:
    explicit TTestLanguage(std::map<int, std::string> texts = {}, const std::string& extra_sections = "");
    ~TTestLanguage();
    const TTWLanguages& Languages() const { return languages_; }

  private:
    TTempDir dir_;
    TIniStore options_;
    TTWLanguages languages_;
};

/// Sets the variables that name the user's locale (LC_ALL, LC_MESSAGES, LANG; an empty value
/// unsets one) for the lifetime of the object, and then puts them back as they were.
class TScopedLocale {
  public:
    TScopedLocale(const std::string& lc_all, const std::string& lc_messages, const std::string& lang);
    ~TScopedLocale();
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/// Installs a fixed clock for the lifetime of the object.
class TScopedClock {
  public:
    explicit TScopedClock(TDateTime now) : clock_(now) { SetClock(&clock_); }
    ~TScopedClock() { SetClock(nullptr); }
    void Set(TDateTime now) { clock_.Set(now); }

  private:
    TFixedClock clock_;
};

/// While it lives, files of this process can grow to at most the given size, as on a full disk:
/// a write beyond fails with EFBIG (the signal SIGXFSZ is ignored meanwhile).
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(unsigned long long bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    unsigned long long saved_current_ = 0;
    void (*saved_handler_)(int) = nullptr;
};

/// A way to make a data folder's lock impossible to take, as a read-only mount or a lock file of
/// another user does: a folder where the lock file belongs (which stops root as well) and, when
/// the tests do not run as root, a folder without write permission. Undo lets the folder be
/// removed again.
struct TUnwritableFolder {
    const char* Label;
    void (*Make)(const std::string& data_dir);
    void (*Undo)(const std::string& data_dir);
};
std::vector<TUnwritableFolder> UnwritableFolders();

/// A date value for a test; fails the test on an impossible date.
TDateTime D(int day, int month, int year);

}  // namespace tw::test
