#pragma once

#include <memory>

#include "core/reminders/reminder_channels.h"

namespace tw {

/// Plays through the desktop's sound output.
std::unique_ptr<TSoundPlayer> CreateDesktopSoundPlayer();

}  // namespace tw
