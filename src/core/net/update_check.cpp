/*
 * Asks the program's site whether an update or news item exists and shows it once. CheckForUpdate
 * downloads the answer for the running version into a private temporary folder, records whether
 * the site was reachable, and parses the answer with ReadUpdateAnswer. ShowAnnouncement shows a
 * version notice or a news item, keyed by id. Shown ids are remembered in the Update section of
 * the options ini so each appears only once, unless the user asks to be reminded. With silent set,
 * the error and "no updates" boxes are skipped, but announcements still appear.
 */
#include "core/net/update_check.h"

#include <unistd.h>

#include <cstdlib>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/site_url.h"
#include "core/text/count_text.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

constexpr const char* kSection = "Update";

// A private folder for "update.tmp": the program folder may not be writable, and a fixed name
// in a shared folder could be planted by someone else. Removed with its content on the way out.
class TPrivateTempDir {
  public:
    TPrivateTempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tagwacht-update-XXXXXX";
        // mkdtemp replaces the X's in place and creates the folder; on failure path_ stays empty
        // and Valid is false.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TPrivateTempDir() {
        if (path_.empty()) return;
        // The file is removed first because rmdir only removes an empty folder.
        unlink(File().c_str());
        rmdir(path_.c_str());
    }
    bool Valid() const { return !path_.empty(); }
    std::string File() const { return path_ + "/update.tmp"; }

  private:
    std::string path_;
};

TMsgAnswer Ask(const std::string& text) {
    return Messages().MsgBox(text, TMsgButtons::YesNo, TMsgIcon::Information);
}

}  // namespace

TTWUpdateClass ReadUpdateAnswer(const TIniStore& answer) {
    TTWUpdateClass update;
    update.Available = answer.ReadBool("update", "update", false);
    // Without "update=1" the other fields keep their defaults and nothing is announced.
    if (!update.Available) return update;
    update.UpdateId = answer.ReadInteger("update", "id", -1);
    update.Kind = answer.ReadInteger("update", "type", -1);
    update.Text = answer.ReadString("update", "text", "");
    if (update.Text.empty()) update.Text = "Keine";
    // Each part defaults to "0"; e.g. v1=3 and v2=1 without v3 gives "3.1.0".
    update.Version = answer.ReadString("update", "v1", "0") + "." + answer.ReadString("update", "v2", "0") +
                     "." + answer.ReadString("update", "v3", "0");
    update.ReleaseDate = answer.ReadString("update", "date", "01.01.2000");
    return update;
}

std::string UpdateRequestUrl() {
    return SiteUrl() + "/update.php?v1=" + std::to_string(kVersionMajor) +
           "&v2=" + std::to_string(kVersionMinor) + "&v3=" + std::to_string(kVersionRelease);
}

std::string SetupDownloadUrl() { return SiteUrl() + "/download/setup.exe"; }

TTWUpdate::TTWUpdate(TIndyEngine& engine, TIniStore& options_ini, bool& online)
    : engine_(&engine), options_ini_(&options_ini), online_(&online) {}

bool TTWUpdate::IsKnown(int update_id) const {
    // An answer without an id (-1) is never known, so it is announced at every check.
    return update_id != -1 && options_ini_->ValueExists(kSection, std::to_string(update_id));
}

void TTWUpdate::Remember(int update_id) {
    options_ini_->WriteString(kSection, std::to_string(update_id), "1");
    options_ini_->WriteBackPoint();
}

void TTWUpdate::Forget(int update_id) {
    options_ini_->DeleteKey(kSection, std::to_string(update_id));
    options_ini_->WriteBackPoint();
}

void TTWUpdate::CheckForUpdate(bool silent) {
    TTWUpdateClass update;
    {
        TPrivateTempDir folder;
        std::string error =
            folder.Valid() ? engine_->Download(UpdateRequestUrl(), folder.File()) : kUnknownError;
        if (!error.empty()) {
            if (!silent) Messages().MsgBox(GetText(kTextUpdateNotFetched), TMsgButtons::Ok, TMsgIcon::Error);
            *online_ = false;
            return;
        }
        *online_ = true;
        if (OnOnline) OnOnline();
        TIniStore answer;
        if (!answer.Open(folder.File())) {
            if (!silent) Messages().MsgBox(GetText(kTextUpdateNotRead), TMsgButtons::Ok, TMsgIcon::Error);
            return;
        }
        update = ReadUpdateAnswer(answer);
    }
    bool shown = false;
    // False means the announcement text could not be formatted; shown tells whether a dialog
    // appeared.
    if (!ShowAnnouncement(update, &shown)) {
        if (!silent) Messages().MsgBox(GetText(kTextUpdateNotRead), TMsgButtons::Ok, TMsgIcon::Error);
        return;
    }
    // Kinds other than 0 and 1 are remembered but show nothing, so a non-silent check then reports
    // no updates.
    if (!shown && !silent) Messages().MsgBox(GetText(kTextNoUpdates), TMsgButtons::Ok, TMsgIcon::Information);
}

bool TTWUpdate::ShowAnnouncement(const TTWUpdateClass& update, bool* shown) {
    *shown = false;
    if (!update.Available || IsKnown(update.UpdateId)) return true;
    // The id is remembered before asking; the remind question below can forget it again so it
    // returns at the next check.
    Remember(update.UpdateId);
    if (update.Kind == 0) {
        if (OnBringToFront) OnBringToFront();
        auto question = TryFormat(GetText(kTextNewVersion),
                                  {update.Version, update.ReleaseDate, update.Text, SetupDownloadUrl()});
        if (!question) return false;
        bool download = Ask(*question) == TMsgAnswer::Yes;
        if (Ask(GetText(kTextRemindUpdateLater)) == TMsgAnswer::Yes) Forget(update.UpdateId);
        // The download page opens only after both questions have been answered.
        if (download) Messages().OpenDocument(SetupDownloadUrl());
        *shown = true;
    } else if (update.Kind == 1) {
        if (OnBringToFront) OnBringToFront();
        auto question =
            TryFormat(GetText(kTextNews), {ReplaceAll(update.Text, "<br>", "\n"), update.ReleaseDate});
        if (!question) return false;
        if (Ask(*question) == TMsgAnswer::Yes) Forget(update.UpdateId);
        *shown = true;
    }
    return true;
}

}  // namespace tw
