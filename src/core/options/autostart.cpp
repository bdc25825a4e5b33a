/*
 * Writes or removes the desktop autostart entry in the XDG autostart folder. It also removes an
 * older entry file when that file starts the same command. Set builds the entry text from Command
 * and writes it atomically; a missing folder or failed write goes unreported.
 */
#include "core/options/autostart.h"

#include <unistd.h>

#include <cstdlib>

#include "core/app/paths.h"
#include "core/ini/ini_store.h"
#include "core/text/files.h"

namespace tw {
namespace {

constexpr const char* kEntryFile = "Tagwacht6.desktop";
constexpr const char* kOlderEntryFile = "Tagwacht.desktop";

std::string ExecOf(const std::string& path) {
    TIniStore entry;
    // Empty for a missing or unopenable file and for one without an Exec key.
    if (!FileExists(path) || !entry.Open(path)) return "";
    return entry.ReadString("Desktop Entry", "Exec", "");
}

}  // namespace

std::string TAutostart::Folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts. A relative or empty one falls back to HOME, and
    // with no HOME set to the current folder.
    if (config && config[0] == '/') return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/autostart";
}

// Both parts are quoted: a program at /opt/tw/tagwacht gives "/opt/tw/tagwacht" "autostart".
std::string TAutostart::Command() const { return "\"" + program_path_ + "\" \"autostart\""; }

void TAutostart::Set(bool on) const {
    const std::string folder = Folder();
    const std::string current = folder + "/" + kEntryFile;
    const std::string older = folder + "/" + kOlderEntryFile;
    // This runs before the on/off branch, so a matching older entry also goes when autostart is
    // switched off.
    if (FileExists(older) && FileExists(current) && ExecOf(older) == ExecOf(current)) unlink(older.c_str());
    if (!on) {
        unlink(current.c_str());
        return;
    }
    if (!EnsureDirectory(folder, nullptr)) return;
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Tagwacht\n"
        "Comment=Erinnert an Geburtstage und Jahrestage\n"
        "Exec=" +
        Command() +
        "\n"
        "Icon=tagwacht\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    WriteFileAtomically(current, text, nullptr, 0644);
}

}  // namespace tw
