#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "core/entries/entry_files.h"
#include "core/importexport/archive.h"
#include "core/importexport/archive_unpack.h"
#include "core/importexport/import_report.h"
#include "core/importexport/import_work_folder.h"
#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/messages.h"

namespace tw {
namespace {

// The extension of a picture path with its dot, as stored; the path may come from another
// system and use "\".
std::string PictureExtension(const std::string& image) {
    size_t slash = image.find_last_of("/\\");
    std::string name = slash == std::string::npos ? image : image.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

bool MoveFile(const std::string& from, const std::string& to, std::string* error) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) {
        *error = "Cannot move file \"" + from + "\" to \"" + to + "\": " + std::strerror(errno);
        return false;
    }
    // The pictures folder is on another file system (a link to another disk).
    std::string bytes;
    if (!ReadFileBytes(from, &bytes, error) || !WriteFileAtomically(to, bytes, error)) return false;
    unlink(from.c_str());
    return true;
}

// Moves the archived picture of the entry that had old_id into the pictures folder under the
// entry's new id and returns its path. Empty when the archive holds no such picture: the path
// stored in the archive names a file of the exporting computer (possibly another entry's
// picture on this one), which the new entry must never point to.
std::string TakePicture(const TTWEntry& entry, int old_id, const TUnpackedArchive& unpacked,
                        const std::string& work_folder, const std::string& data_dir) {
    if (entry.Image.empty()) return "";
    std::string extension = PictureExtension(entry.Image);
    std::string member = std::to_string(old_id) + extension;
    if (!unpacked.Pictures.count(member)) return "";
    std::string folder = data_dir + "/" + kImagesFolder;
    std::string target = folder + "/" + std::to_string(entry.Id) + extension;
    std::string error;
    // A pictures folder that is a link leads out of the data folder: nothing is put there.
    if (!EnsureOwnFolder(folder, &error) || !MoveFile(work_folder + "/" + member, target, &error)) {
        ShowError(error);
        return "";
    }
    return target;
}

bool SaveDataFiles(TTWIniFiles& files, std::string* error) {
    bool ok = true;
    for (TIniStore* store : {&files.EntriesIni, &files.EOptionsIni, &files.RemIni}) {
        std::string one;
        if (!store->UpdateFile(&one)) {
            ok = false;
            if (error) *error = one;
        }
    }
    return ok;
}

// Removes the entries written by this import, last first, with their pictures.
void TakeBack(std::vector<std::unique_ptr<TTWEntry>>& written, TTWIniFiles& files) {
    for (auto entry = written.rbegin(); entry != written.rend(); ++entry) DeleteEntryData(**entry, files);
    written.clear();
}

// The sizes of the archive's two entry files, as read.
struct TUnpackedSizes {
    size_t Entries = 0;
    size_t EOptions = 0;
};

TImportResult AddEntries(TCoreSession& session, TTWEntries& imported, const TUnpackedArchive& unpacked,
                         TUnpackedSizes sizes, const std::string& work_folder, const TImportOptions& options,
                         TImportReport& report, std::string* error) {
    // The new sections take about the room the archive's files take.
    const size_t slack = imported.Count() * 16;
    TTWIniFiles& files = session.IniFiles;
    TExistingEntries existing;
    if (options.SkipExisting) existing = TExistingEntries(session.Entries);
    // A new run: a cancel pressed while unpacking does not count.
    Progress().BeginProgress(true, static_cast<int>(imported.Count()), false);
    // The archive's entries become the list's own: they are handed over, not copied.
    std::vector<std::unique_ptr<TTWEntry>> entries = imported.Release();
    std::vector<std::unique_ptr<TTWEntry>> written;
    written.reserve(entries.size());
    ReserveForNewEntries(files, entries.size(), sizes.Entries + slack, sizes.EOptions + slack);
    bool cancelled = false;
    for (size_t i = 0; i < entries.size() && !cancelled; ++i) {
        TTWEntry& entry = *entries[i];
        MakeTextsOneLine(entry);
        int old_id = entry.Id;
        if (options.SkipExisting) {
            if (existing.Contains(entry.Name, entry.Date)) {
                AddSkipped(report, RecordLabel(kTextLabelEntry, static_cast<size_t>(old_id), entry.Name),
                           GetText(kTextSkipExisting), true);
                Progress().SetProgressPosition(static_cast<int>(i + 1));
                Messages().ProcessMessages();
                cancelled = Progress().CancelRequested();
                continue;
            }
            existing.Add(entry.Name, entry.Date);
        }
        entry.Id = static_cast<int>(TTWEntries::NextFreeId(files.EntriesIni));
        entry.Image = TakePicture(entry, old_id, unpacked, work_folder, session.DataDir);
        WriteEntry(entry, files);
        written.push_back(std::move(entries[i]));
        Progress().SetProgressPosition(static_cast<int>(i + 1));
        Messages().ProcessMessages();
        cancelled = Progress().CancelRequested();
    }
    if (cancelled) TakeBack(written, files);
    bool saved = SaveDataFiles(files, error);
    if (!saved) {
        // Entries that cannot be saved are taken back, so the list never shows what the files
        // lack; the files keep what they had, or get it back with the next write.
        TakeBack(written, files);
        SaveDataFiles(files, nullptr);
    }
    report.Added = static_cast<int>(written.size());
    // The entries just written are appended as written; only the list's own are read again.
    session.Entries.Clear();
    session.Entries.LoadEntries(files, std::move(written), [] { Messages().ProcessMessages(); });
    if (!saved) return TImportResult::Failed;
    return cancelled ? TImportResult::Cancelled : TImportResult::Done;
}

// Why an entry of the archive is not valid, from its name and address as written.
std::string InvalidArchiveEntryReason(const TIniStore& entries_ini, const std::string& section) {
    TTWEntry entry;
    entry.Name = entries_ini.ReadString(section, "Name", "");
    entry.EMail = entries_ini.ReadString(section, "EMail", "");
    entry.Date = EncodeDate(2000, 1, 1).value_or(0);
    entry.RememberOptions = {roStandard};
    entry.RememberTimes = {rtStandard};
    const std::string reason = InvalidEntryReason(entry);
    // Otherwise the date or the reminder settings are to blame.
    return reason.empty() ? GetText(kTextSkipEntryInvalid) : reason;
}

// The entries of the archive that were left out while loading it, as skipped records.
void ReportInvalidEntries(TIniStore& entries_ini, const TTWEntries& imported, TImportReport& report) {
    for (const std::string& section : entries_ini.ReadSections()) {
        int id = -1;
        auto [end, ec] = std::from_chars(section.data(), section.data() + section.size(), id);
        const bool numbered = ec == std::errc() && end == section.data() + section.size() && id >= 0;
        if (numbered && imported.FindId(id)) continue;
        const std::string name = entries_ini.ReadString(section, "Name", "");
        AddSkipped(
            report,
            numbered ? RecordLabel(kTextLabelEntry, static_cast<size_t>(id), name)
                     : "[" + ReportValue(section) + "]",
            numbered ? InvalidArchiveEntryReason(entries_ini, section) : GetText(kTextSkipEntryInvalid));
    }
}

TImportResult UnpackAndAdd(TCoreSession& session, const std::string& file_name,
                           const std::string& work_folder, const TImportOptions& options,
                           TImportReport& report, std::string* error) {
    TUnpackedArchive unpacked;
    if (!UnpackArchive(file_name, work_folder, TUnpackLimits{}, &unpacked, error))
        return TImportResult::Failed;
    if (!unpacked.EntriesFile || !unpacked.EOptionsFile) {
        *error = "The archive \"" + file_name + "\" holds no " +
                 (unpacked.EntriesFile ? "eoptions.ini" : "entries.ini") + ".";
        return TImportResult::Failed;
    }
    const TUnpackedSizes sizes{unpacked.EntriesText.size(), unpacked.EOptionsText.size()};
    // The texts are parsed where they were read. Only a text that decodes to more than an INI
    // file may hold fails here.
    TIniStore entries_ini, reminders_ini;
    for (auto [store, text, name] : {std::tuple{&entries_ini, &unpacked.EntriesText, "entries.ini"},
                                     std::tuple{&reminders_ini, &unpacked.EOptionsText, "eoptions.ini"}}) {
        if (store->Parse(std::move(*text))) continue;
        *error = "The archive member \"" + std::string(name) + "\" is too large to be read.";
        return TImportResult::Failed;
    }
    // Entries that are not valid are reported and left out; the program's own files are not
    // touched by this read.
    TTWEntries imported;
    imported.LoadEntries(entries_ini, reminders_ini, [] { Messages().ProcessMessages(); });
    ReportInvalidEntries(entries_ini, imported, report);
    return AddEntries(session, imported, unpacked, sizes, work_folder, options, report, error);
}

}  // namespace

TImportResult ImportArchive(TCoreSession& session, const std::string& file_name,
                            const TImportOptions& options, TImportReport* report) {
    TImportReport done;
    if (report) *report = {};
    if (!FileExists(file_name)) return TImportResult::Failed;
    // Unpacking works in the data folder, which another process owns.
    if (session.ReadOnly()) {
        ShowError(GetText(kTextFolderReadOnly));
        return TImportResult::Failed;
    }
    TImportResult result = TImportResult::Failed;
    std::string error, work_folder;
    {
        TProgressRun progress(true, -1, false);
        Messages().SetStatusText(GetText(kTextImportingArchive));
        Messages().ProcessMessages();
        // A folder made for this import alone: nothing of another import can pass for a member
        // of this archive, and no "temp" link leads the pictures elsewhere.
        if (MakeImportWorkFolder(session.DataDir, &work_folder, &error))
            result = UnpackAndAdd(session, file_name, work_folder, options, done, &error);
    }
    if (result != TImportResult::Done) done.Added = 0;
    if (report) *report = std::move(done);
    if (!work_folder.empty()) RemoveWorkFolder(work_folder);
    if (!error.empty()) ShowError(error);
    Messages().SetStatusText(GetText(kTextImportFinished));
    return result;
}

}  // namespace tw
