/*
 * Runs the sync of the linked address books for the app's session, one run at a time, with the
 * network engine's time limits copied at construction. It calls entries_changed only when some
 * link added, changed or removed entries.
 */
#include "ui/link_sync_runner.h"

#include "ui/tagwacht.h"

namespace tw {

TLinkSyncRunner::TLinkSyncRunner(TTagwacht& app, std::function<void()> entries_changed)
    : app_(app), entries_changed_(std::move(entries_changed)) {
    settings_.Timeouts = app.Engine.Timeouts();
}

std::optional<TSyncOutcome> TLinkSyncRunner::Run(int only) {
    if (running_ || app_.Session.ReadOnly() || ReadLinks(app_.Session).empty()) return std::nullopt;
    running_ = true;
    TSyncOutcome outcome = SyncLinks(app_.Session, settings_, only);
    running_ = false;
    bool changed = false;
    for (const TLinkSyncResult& link : outcome.Links)
        changed = changed || !link.Added.empty() || !link.Changed.empty() || !link.Removed.empty();
    if (changed && entries_changed_) entries_changed_();
    return outcome;
}

}  // namespace tw
