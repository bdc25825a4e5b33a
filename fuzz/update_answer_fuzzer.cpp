// The web site's answer to the update check (an INI text with the section "update") and the
// announcement texts worded from it. Input: the answer as downloaded.

#include "core/languages/languages.h"
#include "core/net/update_check.h"
#include "core/text/text_helpers.h"
#include "fuzz_support.h"

namespace tw::fuzz {
namespace {

// Words both announcements the way the check shows them, and remembers and forgets the id in
// an options.ini whose write-backs are held off.
void Announce(const TTWUpdateClass& update) {
    TryFormat(GetText(108), {update.Version, update.ReleaseDate, update.Text, SetupDownloadUrl()});
    TryFormat(GetText(110), {ReplaceAll(update.Text, "<br>", "\n"), update.ReleaseDate});
    TIniStore options;
    if (!options.Open(PrivateDir() + "/options.ini")) return;
    TDeferredWriteBack hold(options);
    TIndyEngine engine;
    bool online = false;
    TTWUpdate check(engine, options, online);
    if (!check.IsKnown(update.UpdateId)) check.Remember(update.UpdateId);
    check.Forget(update.UpdateId);
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    SetUpCore();
    // As the downloaded file is read (encoding guessed), and as text already in memory.
    TIniStore downloaded;
    if (downloaded.Open(WriteInput("update.tmp", AsText(data, size)))) Announce(ReadUpdateAnswer(downloaded));
    TIniStore parsed;
    parsed.Parse(std::string(AsText(data, size)));
    ReadUpdateAnswer(parsed);
    return 0;
}
