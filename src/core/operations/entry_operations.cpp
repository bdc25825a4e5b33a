#include "core/operations/entry_operations.h"

#include <unistd.h>

#include "core/app/paths.h"
#include "core/entries/entry_files.h"
#include "core/ini/ini_commit.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

std::string PicturesFolderOf(const TCoreSession& session) { return session.DataDir + "/" + kPicturesFolder; }

// Copies the picture into the pictures folder under the entry's name; the new path, or empty
// when that fails.
std::string CopyPicture(const TCoreSession& session, int id, const std::string& source) {
    const std::string folder = PicturesFolderOf(session);
    const std::string target = folder + "/" + PictureFileName(id, source);
    std::string bytes, error;
    if (!EnsureDirectory(folder, &error) || !ReadFileBytes(source, &bytes, &error)) return "";
    // An existing file of that name goes; the copy replaces it in one step.
    if (!WriteFileAtomically(target, bytes, &error, 0644)) return "";
    return target;
}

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
    const bool is_new = session.Entries.FindId(entry.Id) == nullptr;
    if (is_new) entry.Id = static_cast<int>(TTWEntries::NextFreeId(files.EntriesIni));
    outcome.Id = entry.Id;

    // A read-only session leaves the folder to the process that owns it: no picture is copied
    // or deleted there, and the chosen picture stays where it is for this run.
    const bool own_folder = !files.ReadOnly();
    if (own_folder && !entry.Image.empty()) {
        const std::string target = PicturesFolderOf(session) + "/" + PictureFileName(entry.Id, entry.Image);
        if (entry.Image != target) {
            entry.Image = FileExists(entry.Image) ? CopyPicture(session, entry.Id, entry.Image) : "";
            outcome.PictureDropped = entry.Image.empty();
        }
    }
    if (own_folder && !is_new) DeleteOtherPictures(session, entry.Id, entry.Image);

    WriteEntry(entry, files);
    bool read_back = true;
    if (is_new) {
        read_back = session.Entries.AddEntry(entry.Id, files);
    } else if (TTWEntry* own = session.Entries.FindId(entry.Id)) {
        read_back = ReadEntry(*own, entry.Id, files) == TReadEntryResult::Valid;
        own->Missed = false;
    }
    if (!read_back) {
        outcome.Result = TSaveEntryResult::Invalid;
        return outcome;
    }
    if (!files.WriteAll(&outcome.Error)) {
        // What the files lack must not stay in the list; the files stay as they were.
        if (is_new) {
            if (!entry.Image.empty()) DeletePicture(entry.Image, entry.Id, files);
            session.Entries.RemoveEntry(entry.Id);
            for (TIniStore* store : {&files.EntriesIni, &files.EOptionsIni, &files.RemIni})
                store->EraseSection(std::to_string(entry.Id));
        }
        outcome.Result = TSaveEntryResult::NotWritten;
    }
    return outcome;
}

TDeleteOutcome DeleteEntries(TCoreSession& session, const std::vector<int>& ids) {
    TDeleteOutcome outcome;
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
