#include "core/net/time_sync.h"

#include "core/languages/text_ids.h"

namespace tw {

TTimeSyncOutcome SyncTimeFrom(TIndyEngine& engine, const std::string& server) {
    if (server.empty()) return TTimeSyncOutcome::NoServer;
    if (engine.SyncTime(server).empty()) return TTimeSyncOutcome::Done;
    // A refused clock needs another remedy than an unreachable server, so it gets its own words.
    return engine.ClockRefused() ? TTimeSyncOutcome::ClockRefused : TTimeSyncOutcome::Failed;
}

int TimeSyncText(TTimeSyncOutcome outcome) {
    switch (outcome) {
    case TTimeSyncOutcome::NoServer: return kTextEnterTimeServer;
    case TTimeSyncOutcome::Done: return kTextClockSet;
    case TTimeSyncOutcome::Failed: return kTextClockNotSynchronised;
    case TTimeSyncOutcome::ClockRefused: return kTextClockNotAllowed;
    }
    return kTextClockNotSynchronised;
}

}  // namespace tw
