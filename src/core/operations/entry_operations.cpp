#include "core/operations/entry_operations.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "core/app/paths.h"
#include "core/entries/entry_files.h"
#include "core/ini/ini_commit.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

std::string PicturesFolderOf(const TCoreSession& session) { return session.DataDir + "/" + kPicturesFolder; }

// A copy of the user's picture in the pictures folder under the entry's name. The picture it
// replaces is kept aside until Keep; without Keep (the save failed) it comes back, so a failed
// save leaves the stored pictures as they were.
class TPictureCopy {
  public:
    ~TPictureCopy() { TakeBack(); }

    // False, changing nothing, when the folder cannot be created or is a link, or the picture
    // cannot be read or copied.
    bool Put(const std::string& folder, const std::string& target, const std::string& source) {
        std::string bytes, error;
        TAtomicFile copy;
        if (!EnsureOwnFolder(folder, &error) || !ReadFileBytes(source, &bytes, &error) ||
            !copy.Begin(target, &error, 0644))
            return false;
        copy.Write(bytes);
        if (!copy.Prepare(&error)) return false;
        if (FileExists(target)) {
            std::string aside = folder + "/." + ExtractFileName(target) + ".XXXXXX";
            const int fd = mkstemp(aside.data());
            if (fd < 0) return false;
            close(fd);
            if (rename(target.c_str(), aside.c_str()) != 0) {
                unlink(aside.c_str());
                return false;
            }
            aside_ = aside;
        }
        target_ = target;
        if (copy.Publish(&error)) return true;
        TakeBack();
        return false;
    }

    void Keep() {
        if (!aside_.empty()) unlink(aside_.c_str());
        aside_.clear();
        target_.clear();
    }

  private:
    void TakeBack() {
        if (target_.empty()) return;
        if (aside_.empty())
            unlink(target_.c_str());
        else
            rename(aside_.c_str(), target_.c_str());
        aside_.clear();
        target_.clear();
    }

    std::string target_;  // the picture put in place, until kept or taken back
    std::string aside_;   // the picture it replaced
};

// The stored pictures of an entry other than keep: a removed picture, or one replaced by a
// picture of another extension.
void DeleteOtherPictures(const TCoreSession& session, int id, const std::string& keep) {
    for (const char* extension : {".jpg", ".jpeg", ".bmp", ".png"}) {
        const std::string path = PicturesFolderOf(session) + "/" + std::to_string(id) + extension;
        if (path != keep && FileExists(path)) DeletePicture(path, id, session.IniFiles);
    }
}

}  // namespace

std::string PictureFileName(int id, const std::string& source) {
    const std::string name = ExtractFileName(source);
    const size_t dot = name.rfind('.');
    return std::to_string(id) + (dot == std::string::npos ? "" : LowerAscii(name.substr(dot)));
}

TSaveEntryOutcome SaveEntry(TCoreSession& session, TTWEntry entry) {
    TSaveEntryOutcome outcome;
    if (!IsValid(entry)) {
        outcome.Result = TSaveEntryResult::Invalid;
        return outcome;
    }
    TTWIniFiles& files = session.IniFiles;
    // Another process owns the folder: a change made here could never reach the files.
    if (files.ReadOnly()) {
        outcome.Result = TSaveEntryResult::NotWritten;
        outcome.Error = GetText(kTextFolderReadOnly);
        return outcome;
    }
    TTWEntry* own = session.Entries.FindId(entry.Id);
    if (!own) entry.Id = static_cast<int>(TTWEntries::NextFreeId(files.EntriesIni));
    outcome.Id = entry.Id;

    TPictureCopy picture;
    if (!entry.Image.empty()) {
        const std::string target = PicturesFolderOf(session) + "/" + PictureFileName(entry.Id, entry.Image);
        if (entry.Image != target) {
            const bool copied =
                FileExists(entry.Image) && picture.Put(PicturesFolderOf(session), target, entry.Image);
            entry.Image = copied ? target : "";
            outcome.PictureDropped = !copied;
        }
    }

    // What the entry's sections held, for a save that fails: the list, the pictures and the
    // files then stay as they were, and no later write carries the change to the disk.
    const std::string s = std::to_string(entry.Id);
    const std::vector<std::string> entry_lines = files.EntriesIni.ReadSectionLines(s);
    const std::vector<std::string> reminder_lines = files.EOptionsIni.ReadSectionLines(s);
    WriteEntry(entry, files);
    TTWEntry read;
    const bool valid = ReadEntry(read, entry.Id, files) == TReadEntryResult::Valid;
    if (!valid || !files.WriteAll(&outcome.Error)) {
        files.EntriesIni.ReplaceSectionLines(s, entry_lines);
        files.EOptionsIni.ReplaceSectionLines(s, reminder_lines);
        if (!valid) files.WriteAll(nullptr);
        outcome.Result = valid ? TSaveEntryResult::NotWritten : TSaveEntryResult::Invalid;
        return outcome;
    }
    picture.Keep();
    if (own) {
        DeleteOtherPictures(session, entry.Id, entry.Image);
        *own = std::move(read);
    } else {
        session.Entries.Append(std::move(read));
    }
    return outcome;
}

TDeleteOutcome DeleteEntries(TCoreSession& session, const std::vector<int>& ids) {
    TDeleteOutcome outcome;
    if (session.ReadOnly()) {
        outcome.Saved = false;
        outcome.Error = GetText(kTextFolderReadOnly);
        return outcome;
    }
    for (int id : ids) {
        const TTWEntry* entry = session.Entries.FindId(id);
        if (!entry) continue;
        DeleteEntryData(*entry, session.IniFiles);
        session.Entries.RemoveEntry(id);
        ++outcome.Deleted;
    }
    outcome.Saved = session.IniFiles.WriteAll(&outcome.Error);
    return outcome;
}

}  // namespace tw
