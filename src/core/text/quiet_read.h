#pragma once

namespace tw {

/// Marks the current thread's reading as quiet while it lives: a reading done ahead of time, on a
/// thread of its own, which must neither repair a file nor report anything (nobody may answer a
/// message yet, the language may not be loaded). Where the reading would repair or report, it is
/// abandoned instead: it goes on with defaults, its result is thrown away, and the program reads
/// again the usual way, which repairs and reports.
class TQuietRead {
  public:
    TQuietRead();
    ~TQuietRead();
    TQuietRead(const TQuietRead&) = delete;
    TQuietRead& operator=(const TQuietRead&) = delete;

    bool Abandoned() const { return abandoned_; }

  private:
    friend bool AbandonQuietRead();
    bool abandoned_ = false;
    TQuietRead* outer_;
};

/// Called where a reading would repair or report: true when the current thread reads quietly,
/// whose reading is then abandoned; false when the caller goes on to repair and report.
bool AbandonQuietRead();

/// True when the current thread reads quietly.
bool ReadingQuietly();

}  // namespace tw
