#pragma once

#include <memory>

#include "core/reminders/reminder_channels.h"

namespace tw {

/// Speaks through the desktop's text-to-speech engines.
std::unique_ptr<TSpeechEngine> CreateDesktopSpeechEngine();

/// Whether one of the desktop's text-to-speech engines has a voice to speak with.
bool DesktopSpeechHasVoice();

}  // namespace tw
