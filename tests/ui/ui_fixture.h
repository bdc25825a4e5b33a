#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/importexport/import_report.h"
#include "core/languages/languages.h"
#include "core/test_support.h"
#include "core/text/text_helpers.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"

namespace tw::test {

/// Records the boxes and also what was handed to the desktop to open (addresses, files).
class TDocumentRecorder : public TRecordingMessages {
  public:
    bool OpenDocument(const std::string& path_or_address) override {
        Opened.push_back(path_or_address);
        return Opens;
    }
    std::vector<std::string> Opened;
    bool Opens = true;  ///< whether the desktop has a program for what is opened
};

/// An entry for a window test: name and date text, the standard reminder settings.
struct TFixtureEntry {
    std::string Name;
    std::string Date;  ///< dd.mm.yyyy
    /// Changes the entry before it is written (channels, times, mail fields).
    std::function<void(TTWEntry&)> Change = {};
    /// Keys written as "1" into the entry's section of entries.ini (occurrence marks "REM_<n>").
    std::vector<std::string> Marks = {};
    /// Further keys of that section, written as they are (keys the program never writes).
    std::vector<std::pair<std::string, std::string>> Keys = {};
    /// Only the marks above: without them the entry counts as never reminded (caught up).
    bool OnlyTheseMarks = false;
};

/// How the box after an import that ran to its end starts: the outcome's text (130 or 131), a blank
/// line and "N entries added, M records skipped"; the skipped records follow it.
inline std::string ImportDoneBox(int outcome_text, long long added, long long skipped) {
    TImportReport report;
    report.Added = static_cast<int>(added);
    report.Skipped.resize(static_cast<size_t>(skipped));
    return GetText(outcome_text) + "\n\n" + ImportSummaryText(report);
}

/// True when the text starts with the prefix.
inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

/// What TMainWindowFixture runs before the start so that the program starts in that language
/// file, as a restart after choosing it does.
std::function<void(const std::string& data_dir)> StartIn(const std::string& language_file);

/// Waits until the window is the active one (the one with the keyboard). Qt's own wait also
/// counts a window whose transient parent is active.
bool WaitUntilActive(QWidget& window);

/// The visible inputs of the window (edits, boxes, buttons, lists, views) that a screen reader
/// finds without a name, each as "object name (class)".
std::vector<std::string> UnnamedInputs(QWidget& window);

/// A data folder with entries, the application object built on it with the shipped language
/// files, and the main window loaded as start-up loads it; message boxes are recorded. The
/// autostart folder is a temporary one.
class TMainWindowFixture {
  public:
    /// before_start runs once the data files are written, before the application object opens
    /// them (another writer of the folder takes its lock there).
    explicit TMainWindowFixture(const std::vector<TFixtureEntry>& entries, bool then_close = false,
                                bool autostart_argument = false,
                                const std::function<void(const std::string& data_dir)>& before_start = {});
    ~TMainWindowFixture();

    TTagwacht& App() { return *app_; }
    TfMain& Window() { return *window_; }
    TDocumentRecorder& Messages() { return messages_; }
    const TTempDir& DataDir() const { return data_; }
    /// The names in the list from the top.
    std::vector<std::string> ListedNames() const;
    /// Highlights these rows (the first becomes the current row).
    void Highlight(const std::vector<int>& rows);

  private:
    TTempDir data_;
    TTempDir config_;
    std::string old_config_home_;
    TDocumentRecorder messages_;
    std::unique_ptr<TTagwacht> app_;
    std::unique_ptr<TfMain> window_;
};

}  // namespace tw::test
