/*
 * Drives the sound, speech and keyboard-light channels through the pieces set on TTWRemember.
 */
#include "ui/remember.h"

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/messages.h"
#include "ui/tagwacht.h"

namespace tw {

bool TTWRemember::PlayReminderSound() {
    const std::string& file = app_.Options.ProgramOptions.RememberSound;
    // An unusable file counts as success, so the caller shows no message.
    if (!CheckSoundFile(file, true)) return true;
    // A missing player returns false.
    return sound_ && sound_->Play(file);
}

std::unique_ptr<TSpeechControl> TTWRemember::SpeakText(const std::string& text) {
    std::unique_ptr<TSpeechControl> control = speech_ ? speech_->Speak(text) : nullptr;
    if (!control) {
        ShowError(GetText(kTextSpeechNotStarted));
        return nullptr;
    }
    Messages().ProcessMessages();
    return control;
}

void TTWRemember::BlinkKeyboard() {
    if (!lights_) return;
    // Waiting processes messages, so a Weiter click that sets StopBlink is handled during the
    // show.
    tw::BlinkKeyboard(*lights_, StopBlink, [](int milliseconds) { Messages().WaitProcessing(milliseconds); });
}

}  // namespace tw
