/*
 * Implements the shared helpers of the fuzz targets: a private folder made by mkdtemp on first use
 * and removed at exit, message boxes answered at once, a one-time core setup, writing inputs into
 * the folder, cutting inputs into parts, and sessions on an emptied data folder. SetUpCore reaches
 * PrivateDir first and points TAGWACHT_DATA_DIR under it; each TFreshSession then empties "data"
 * again, and LoadAgain reads that folder with a new set of files.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/text/clock.h"
#include "core/text/date_time.h"

namespace tw::fuzz {
namespace {

// Declared ahead because MakePrivateDir hands it to atexit before its definition.
void RemovePrivateDir();

std::string MakePrivateDir() {
    // TMPDIR lets a run put the folder into memory (/dev/shm): renames and deletions on a disk
    // wait for it, and the targets rename and delete for every input.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tagwacht-fuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern becomes the folder's
    // path.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Handlers registered with atexit do not run after std::abort, so an aborted run leaves its
    // folder behind.
    std::atexit(RemovePrivateDir);
    return pattern;
}

void RemovePrivateDir() {
    std::error_code ec;
    std::filesystem::remove_all(PrivateDir(), ec);
}

}  // namespace

TMsgAnswer TSilentMessages::MsgBox(const std::string&, TMsgButtons buttons, TMsgIcon) {
    ++Boxes;
    // A box with only Ok gets Ok; any other set of buttons gets Yes.
    return buttons == TMsgButtons::Ok ? TMsgAnswer::Ok : TMsgAnswer::Yes;
}

TSilentMessages& SilentMessages() {
    static TSilentMessages messages;
    return messages;
}

const std::string& PrivateDir() {
    // Never destroyed: the folder is removed at exit, after static objects may be gone.
    static const std::string* dir = new std::string(MakePrivateDir());
    return *dir;
}

void SetUpCore() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("TAGWACHT_DATA_DIR", (PrivateDir() + "/data").c_str(), 1);
    SetMessages(&SilentMessages());
    static TFixedClock clock(*EncodeDate(2024, 6, 15) + 0.5);
    SetClock(&clock);
    UseShippedLanguage();
}

void UseShippedLanguage() {
    // The texts are read from the source tree and never written; the choice lives in a store
    // that never reaches the disk.
    static TIniStore options;
    // The lambda runs on the first call only, and options is static because the loaded languages
    // are built over it.
    static TTWLanguages languages = [] {
        options.WriteString("Language", "CurrentLang", "german.twl");
        TTWLanguages loaded(std::string(TAGWACHT_RESOURCE_DIR) + "/languages", options);
        if (!loaded.LoadLanguages() || loaded.GetCurrentLanguage() != "german.twl") {
            std::fprintf(stderr, "The shipped language files cannot be read from %s\n",
                         TAGWACHT_RESOURCE_DIR);
            std::abort();
        }
        loaded.LoadStrings();
        return loaded;
    }();
    SetLanguages(&languages);
}

std::string WriteInput(const std::string& name, std::string_view bytes) {
    std::filesystem::path path = std::filesystem::path(PrivateDir()) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::vector<std::string_view> SplitParts(std::string_view input, size_t max_parts) {
    std::vector<std::string_view> parts;
    // With max_parts 3, "a SEP b SEP c SEP d" gives "a", "b" and "c SEP d": at most max_parts - 1
    // cuts are made.
    while (parts.size() + 1 < max_parts) {
        size_t cut = input.find(kPartSeparator);
        if (cut == std::string_view::npos) break;
        parts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + kPartSeparator.size());
    }
    // The rest is always added, so even empty input yields one part.
    parts.push_back(input);
    return parts;
}

TFreshSession::TFreshSession() : session_(std::make_unique<TCoreSession>()) {
    std::string data = PrivateDir() + "/data";
    std::error_code ec;
    // Errors are ignored because the folder is missing on the first input.
    std::filesystem::remove_all(data, ec);
    std::filesystem::create_directory(data, ec);
    std::string error;
    session_->DataDir = data;
    if (!session_->IniFiles.Open(data, &error)) {
        std::fprintf(stderr, "The empty data folder cannot be opened: %s\n", error.c_str());
        std::abort();
    }
}

void LoadAgain(const TCoreSession& session) {
    TTWIniFiles files;
    if (!files.Open(session.DataDir, nullptr)) return;
    TTWEntries entries;
    // The loaded entries are dropped; only running the load matters.
    entries.LoadEntries(files);
}

}  // namespace tw::fuzz
