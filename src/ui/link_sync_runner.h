#pragma once

#include <functional>
#include <optional>

#include "core/links/link_fetch.h"
#include "core/operations/link_operations.h"

namespace tw {

class TTagwacht;

/// The desktop program's sync of the linked address books: at the start, with each daily check
/// and on demand from the options window. One runs at a time; the window stays responsive
/// while the sources are read (the network code lets pending messages through), and the main
/// list is refreshed when entries changed.
class TLinkSyncRunner {
  public:
    /// entries_changed: called after a sync that added, changed or removed entries.
    TLinkSyncRunner(TTagwacht& app, std::function<void()> entries_changed);

    /// Syncs every link (or only `only`). Nothing, when a sync runs already, the folder belongs
    /// to another process, or no address book is linked.
    std::optional<TSyncOutcome> Run(int only = 0);
    bool Running() const { return running_; }

    /// How the sources are reached: the network engine's time limits, the system's certificates;
    /// tests set their own.
    void SetSettings(const TSyncSettings& settings) { settings_ = settings; }

  private:
    TTagwacht& app_;
    std::function<void()> entries_changed_;
    TSyncSettings settings_;
    bool running_ = false;
};

}  // namespace tw
