#pragma once

#include <memory>

#include "core/reminders/reminder_channels.h"

namespace tw {

/// Speaks through the desktop's text-to-speech engines.
std::unique_ptr<TSpeechEngine> CreateDesktopSpeechEngine();

}  // namespace tw
