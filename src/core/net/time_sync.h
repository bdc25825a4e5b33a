#pragma once

#include <string>

#include "core/net/indy_engine.h"

namespace tw {

/// How setting the clock from a time server ended.
enum class TTimeSyncOutcome {
    NoServer,      ///< no server was named; nothing was tried
    Done,          ///< the clock was set
    Failed,        ///< the server gave no usable time; the clock is unchanged
    ClockRefused,  ///< the server's time was read, but the clock may not be set here
};

/// Sets the clock from the server (host, optionally ":" and a port) through the engine.
TTimeSyncOutcome SyncTimeFrom(TIndyEngine& engine, const std::string& server);

/// The number of the text that tells the user the outcome.
int TimeSyncText(TTimeSyncOutcome outcome);

}  // namespace tw
