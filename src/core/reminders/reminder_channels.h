#pragma once

#include <memory>
#include <string>

namespace tw {

/// The channels of a reminder that reach the desktop, as interfaces that the platform implements
/// and tests replace. The lock lights are TLockLights (light_show.h); the desktop message goes
/// through the TDesktopNotifier of TIndyEngine; the mail through TIndyEngine itself.

/// Plays the reminder sound.
class TSoundPlayer {
  public:
    virtual ~TSoundPlayer() = default;
    /// Starts playing the WAV file and returns at once; false when it cannot be started.
    virtual bool Play(const std::string& wav_file) = 0;
};

/// One spoken sentence.
class TSpeechControl {
  public:
    virtual ~TSpeechControl() = default;
    virtual bool Speaking() const = 0;
    virtual void Stop() = 0;
};

/// Speaks sentences without blocking.
class TSpeechEngine {
  public:
    virtual ~TSpeechEngine() = default;
    /// A new control speaking the text with the default voice; nullptr when no engine can
    /// speak it.
    virtual std::unique_ptr<TSpeechControl> Speak(const std::string& text) = 0;
};

}  // namespace tw
