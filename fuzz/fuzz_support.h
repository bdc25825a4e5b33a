#pragma once

// What every fuzz target of the core shares: silent message boxes, a fixed clock, the shipped
// German language, a private temporary folder and a data folder that is empty for every input.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/core_session.h"
#include "core/text/messages.h"

namespace tw::fuzz {

/// Shows nothing: every box is answered at once (questions with Yes, so the longer path runs),
/// a fatal stop returns to the caller as it does in tests.
class TSilentMessages : public TMessages {
  public:
    TMsgAnswer MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) override;
    void FatalStop() override {}

    int Boxes = 0;  ///< boxes shown since the process started
};

/// Installs the silent messages, a fixed clock (15.06.2024 12:00) and the shipped German texts
/// for GetText, and points TAGWACHT_DATA_DIR at the private folder so that no path can reach
/// the user's data. Runs once per process; later calls do nothing.
void SetUpCore();

/// Installs the shipped German texts again (after a target installed others).
void UseShippedLanguage();

/// The messages SetUpCore installed.
TSilentMessages& SilentMessages();

/// The process's own folder under TMPDIR (else /tmp), made with mkdtemp on first use and
/// removed at a normal exit.
const std::string& PrivateDir();

/// Writes the bytes to the file of that relative name in the private folder (replacing it,
/// creating its folder) and returns its path.
std::string WriteInput(const std::string& name, std::string_view bytes);

/// Separates the files of one input, for targets that read several files at once.
inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

/// The input cut at each separator into at most max_parts parts (the last keeps the rest).
std::vector<std::string_view> SplitParts(std::string_view input, size_t max_parts);

/// The input as text.
inline std::string_view AsText(const std::uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A session on an empty data folder "data" in the private folder: whatever an earlier input
/// left there is removed first, so every input starts from the same state.
class TFreshSession {
  public:
    TFreshSession();
    TCoreSession& Session() { return *session_; }

  private:
    std::unique_ptr<TCoreSession> session_;
};

/// Loads the session's data folder as the next start of the program would, so that what an
/// import wrote is read back.
void LoadAgain(const TCoreSession& session);

}  // namespace tw::fuzz
