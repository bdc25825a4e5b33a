/*
 * Checks the password-protected backup archive of the data folder through export, import,
 * unpacking and member classification, using libarchive to build crafted archives and the unzip
 * command to inspect exported ones. TDataFolder builds a data folder in a temporary directory as
 * the program would. The Archive fixture supplies message texts, a recording message sink and a
 * temporary folder for archive files. Tests read the shared Progress() state from inside
 * TJobMessages::ProcessMessages, so they can see or cancel a job while it runs. TearDown resets
 * that state so the next test starts clean.
 */
#include "core/importexport/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/entries/entry_files.h"
#include "core/importexport/archive_unpack.h"
#include "core/importexport/import_report.h"
#include "core/importexport/progress.h"
#include "core/test_support.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::D;

// Records status texts too, and lets a test act where the job lets window messages run.
class TJobMessages : public test::TRecordingMessages {
  public:
    // Keeps every status text in order, so a test can compare the whole sequence, for example the
    // two import texts.
    void SetStatusText(const std::string& text) override { StatusTexts.push_back(text); }
    // The job calls this while it runs; OnProcess lets a test read or change Progress() at exactly
    // those moments, and an empty hook does nothing.
    void ProcessMessages() override {
        if (OnProcess) OnProcess();
    }
    std::vector<std::string> StatusTexts;
    std::function<void()> OnProcess;
};

// A data folder opened the way the program opens it.
class TDataFolder {
  public:
    // Each instance gets its own temporary directory, and the ini files are opened there at once,
    // so entries can be written before any Save; a failed open fails the test and shows the error.
    TDataFolder() {
        Session.DataDir = dir_.Path();
        std::string error;
        EXPECT_TRUE(Session.IniFiles.Open(dir_.Path(), &error)) << error;
    }

    std::string File(const std::string& name) const { return dir_.File(name); }
    // Pictures live in the "images" subfolder of the data folder; the imported entries' Image
    // values are compared against paths built here.
    std::string Picture(const std::string& name) const { return dir_.File("images/" + name); }

    void WritePicture(const std::string& name, const std::string& bytes) {
        // The picture name may hold a subfolder, such as "sub/3.jpg", so its parent folders are
        // created first.
        fs::create_directories(fs::path(Picture(name)).parent_path());
        test::WriteFile(Picture(name), bytes);
    }

    /// Writes an entry as the wizard saves it; with picture bytes, its picture "<id><extension>"
    /// as well.
    void Add(int id, const std::string& name, const std::string& picture = "",
             const std::string& extension = ".jpg") {
        // Each entry gets the same date, subject and reminder settings, so only the id, name and
        // picture differ; the rtD7 setting is what later shows up as RT_d7=1 in eoptions.ini after
        // an import.
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = D(10, 5, 1980);
        entry.EmailSubject = "Hallo";
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = {rtStandard, rtD7};
        if (!picture.empty()) {
            WritePicture(std::to_string(id) + extension, picture);
            entry.Image = Picture(std::to_string(id) + extension);
        }
        // This changes only the ini files in memory; Write or Save is needed before the files on
        // disk or the loaded collection reflect it.
        WriteEntry(entry, Session.IniFiles);
    }

    /// Puts every change on disk.
    void Write() {
        std::string error;
        // ASSERT inside a void helper returns only from this helper, not from the calling test.
        ASSERT_TRUE(Session.IniFiles.WriteAll(&error)) << error;
    }

    /// Puts every change on disk and loads the collection, as at start-up.
    void Save() {
        Write();
        // The collection is loaded only after the files are written, so it matches the disk as it
        // would at start-up.
        Session.Entries.LoadEntries(Session.IniFiles);
    }

    std::vector<int> Ids() const {
        std::vector<int> ids;
        // The ids come back in collection order rather than sorted, which is why imported entries
        // that fill gaps show up after the existing ones, for example {0, 2, 1, 3}.
        for (size_t i = 0; i < Session.Entries.Count(); ++i) ids.push_back(Session.Entries[i].Id);
        return ids;
    }

    TCoreSession Session;

  private:
    test::TTempDir dir_;
};

struct TMember {
    std::string Name;
    std::string Data = {};
    // A member is a regular file unless a test picks another type; Link is used only together with
    // AE_IFLNK.
    unsigned Type = AE_IFREG;
    std::string Link = {};  // target of a symbolic link
};

// A ZIP file built with libarchive, encrypted when a password is given, carrying the marker.
void WriteCraftedArchive(const std::string& path, const std::vector<TMember>& members,
                         const std::string& password) {
    // The deleter archive_write_free also closes the writer, so an ASSERT that returns early does
    // not leak it.
    std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
    ASSERT_EQ(archive_write_set_format_zip(a.get()), ARCHIVE_OK);
    // An empty password gives an unencrypted ZIP; otherwise traditional ZipCrypto with the given
    // passphrase, so a wrong password can be tested.
    if (!password.empty()) {
        ASSERT_EQ(archive_write_set_options(a.get(), "zip:encryption=zipcrypt"), ARCHIVE_OK);
        ASSERT_EQ(archive_write_set_passphrase(a.get(), password.c_str()), ARCHIVE_OK);
    }
    ASSERT_EQ(archive_write_open_filename(a.get(), path.c_str()), ARCHIVE_OK);
    for (const TMember& member : members) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                       archive_entry_free);
        archive_entry_set_pathname(entry.get(), member.Name.c_str());
        archive_entry_set_filetype(entry.get(), member.Type);
        archive_entry_set_perm(entry.get(), 0644);
        if (!member.Link.empty()) archive_entry_set_symlink(entry.get(), member.Link.c_str());
        // The size is set before the header is written, because the header carries it; links and
        // folders have an empty Data and so size 0.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.Data.size()));
        ASSERT_EQ(archive_write_header(a.get(), entry.get()), ARCHIVE_OK) << member.Name;
        // Nothing is written for empty members, which covers links and folders.
        if (!member.Data.empty()) {
            ASSERT_EQ(archive_write_data(a.get(), member.Data.data(), member.Data.size()),
                      static_cast<la_ssize_t>(member.Data.size()));
        }
    }
    ASSERT_EQ(archive_write_close(a.get()), ARCHIVE_OK);
    // Opening with in and out keeps the file's length, so only the first four bytes are
    // overwritten; opening for output alone would truncate the archive.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The ZIP signature at the start is replaced by the program's marker, just as the exported
    // files have it.
    file.write(kArchiveMarker, 4);
}

int ExitCode(const std::string& command) {
    // Output is discarded, so only the status matters.
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    // A command that did not exit normally, for example one killed by a signal, gives -1, so it
    // never matches an expected exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& command) {
    std::string out;
    // Standard error is dropped, so only the listing or member content is returned; if popen
    // fails, the result is an empty string.
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

// The values zipinfo prints after a label, one per member.
std::vector<std::string> Values(const std::string& details, const std::string& label) {
    // For each place the label occurs, the text after it is taken from the first non-blank
    // character to the end of the line; with "compression method:   deflated\n" twice, the result
    // is {"deflated", "deflated"}.
    std::vector<std::string> values;
    for (size_t at = details.find(label); at != std::string::npos; at = details.find(label, at + 1)) {
        size_t start = details.find_first_not_of(' ', at + label.size());
        values.push_back(details.substr(start, details.find('\n', start) - start));
    }
    return values;
}

// Single quotes keep the shell from reading any character of the password.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A copy of an exported file with the ZIP signature in place of the marker, for unzip.
std::string AsPlainZip(const std::string& twf, const std::string& zip) {
    std::string bytes = test::ReadFile(twf);
    // The four bytes "PK\x03\x04" are the ZIP local header signature; with them back in place,
    // unzip reads the export like any ZIP file, and the original file stays untouched.
    if (bytes.size() >= 4) bytes.replace(0, 4, "PK\x03\x04");
    test::WriteFile(zip, bytes);
    return zip;
}

std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error_code overload, a folder that does not exist gives the end iterator, so the
    // result is empty instead of an exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         ++it)
        if (!it->is_directory()) found.push_back(fs::relative(it->path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

// What an import left in the data folder: "temp" and its own folders "temp.XXXXXX".
std::vector<std::string> WorkFoldersIn(const std::string& data_dir) {
    std::vector<std::string> found;
    for (const auto& item : fs::directory_iterator(data_dir))
        if (item.path().filename().string().starts_with("temp")) found.push_back(item.path().filename());
    return found;
}

class Archive : public ::testing::Test {
  protected:
    // Language ids mapped to the texts that the archive code builds its boxes and status lines
    // from; the German error word is what the "Fehler:" checks look for.
    test::TTestLanguage language_{{{29, "Fehler"},
                                   {31, "Tagwacht wird jetzt beendet."},
                                   {79, "Fehler im Eintrag"},
                                   {81, "ungueltig. Tagwacht wird jetzt beendet."},
                                   {113, "Importiere"},
                                   {114, "Import beendet"},
                                   {115, "Komprimieren?"},
                                   {236, "Entry %d"},
                                   {239, "no name, or one shorter than 2 characters"},
                                   {241, "the e-mail address is not valid: %s"},
                                   {263, "Member \"%s\" refused: its path is absolute or holds . or .."},
                                   {264, "Member \"%s\" refused: it lies in a folder and is no picture"},
                                   {265, "Member \"%s\" refused: it is a link, a folder or no plain file"},
                                   {266, "Member \"%s\" refused: the archive unpacks to more than %d MB"},
                                   {267, "Member \"%s\" cannot be unpacked: %s"}}};
    TJobMessages messages_;
    // The clock is held at a fixed value for each test's lifetime.
    test::TScopedClock clock_{D(11, 12, 2026) + 0.5};
    test::TTempDir files_;

    // Progress() is shared by every job; without this reset, a cancel request or an active flag
    // left by one test would carry over to the next.
    void TearDown() override { Progress() = TProgressState{}; }

    /// Entries 0, 1 and 2 with a picture for entry 1, exported; returns the archive's path.
    std::string ExportSample(TArchiveCompression compression = TArchiveCompression::Deflate) {
        // The three entries are written and loaded in a data folder of their own, which is removed
        // when this helper returns; the archive stays in files_.
        TDataFolder source;
        source.Add(0, "Anna");
        source.Add(1, "Bert", "PICTURE-OF-BERT");
        source.Add(2, "Carl");
        source.Save();
        std::string path = files_.File("sample.twf");
        // An EXPECT rather than an ASSERT, because a helper that returns a value cannot hold an
        // ASSERT; a failed export still shows up in the test.
        EXPECT_TRUE(ExportArchive(source.Session, path, compression));
        return path;
    }

    /// Data with the entries 0 to 4; entry 0 has a picture.
    static void FillTarget(TDataFolder& target) {
        // Entry 0's picture ends up as images/0.jpg, the path that several tests check stays
        // untouched.
        target.Add(0, "Own zero", "OWN-PICTURE");
        for (int id = 1; id <= 4; ++id) target.Add(id, "Own " + std::to_string(id));
        target.Save();
    }

    // The password comes back shell-quoted for use on the unzip command line.
    std::string Password() const { return Quoted(kArchivePassword); }
};

TEST_F(Archive, ExportWritesAMarkedZipThatOpensOnlyWithThePassword) {
    struct Case {
        TArchiveCompression Compression;
        const char* Method;  // as zipinfo names it
    };
    // Both compression choices are checked against the method names unzip prints for them.
    for (Case c : {Case{TArchiveCompression::Deflate, "deflated"},
                   Case{TArchiveCompression::Store, "none (stored)"}}) {
        SCOPED_TRACE(c.Method);
        TDataFolder source;
        source.Add(0, "Anna");
        source.Add(3, "Dora");
        source.Save();
        struct Seen {
            bool Active, Import, NoCancel;
            int Max;
        };
        std::vector<Seen> seen;
        messages_.OnProcess = [&] {
            const TProgressState& p = Progress();
            // Progress is sampled at each message pump during the export, to check later how the
            // export sets it up.
            seen.push_back({p.ProgressActive, p.ProgressImport, p.ProgressNoCancel, p.ProgressMax});
        };
        std::string twf = files_.File("data.twf");
        ASSERT_TRUE(ExportArchive(source.Session, twf, c.Compression));
        messages_.OnProcess = nullptr;

        std::string bytes = test::ReadFile(twf);
        ASSERT_GT(bytes.size(), 4u);
        // The export starts with "TW\0\0" instead of the ZIP signature; the length is given,
        // because the string holds NUL bytes.
        EXPECT_EQ(bytes.substr(0, 4), std::string("TW\0\0", 4));
        // "PK\x06\x06" is the signature of the Zip64 end-of-central-directory record.
        EXPECT_EQ(bytes.find("PK\x06\x06"), std::string::npos) << "no Zip64 end record";
        std::string zip = AsPlainZip(twf, files_.File("data.zip"));
        // Only the two ini files are listed, since neither entry has a picture.
        EXPECT_EQ(Output("unzip -Z1 " + zip), "entries.ini\neoptions.ini\n");
        EXPECT_EQ(ExitCode("unzip -t -P " + Password() + " " + zip), 0);
        EXPECT_NE(ExitCode("unzip -t -P wrong " + zip), 0);
        EXPECT_EQ(Output("unzip -p -P " + Password() + " " + zip + " entries.ini"),
                  test::ReadFile(source.File("entries.ini")));
        EXPECT_EQ(Output("unzip -p -P " + Password() + " " + zip + " eoptions.ini"),
                  test::ReadFile(source.File("eoptions.ini")));
        std::string details = Output("unzip -Zv " + zip);
        EXPECT_EQ(Values(details, "compression method:"), (std::vector<std::string>{c.Method, c.Method}))
            << details;
        EXPECT_EQ(Values(details, "file security status:"),
                  (std::vector<std::string>{"encrypted", "encrypted"}));
        // Zip64 records would need version 4.5 to extract.
        EXPECT_EQ(Values(details, "minimum software version required to extract:"),
                  (std::vector<std::string>{"2.0", "2.0"}));

        ASSERT_FALSE(seen.empty());
        for (const Seen& s : seen) {
            // During the whole export the progress is active, marked as no import, cannot be
            // cancelled, and has no maximum (-1).
            EXPECT_TRUE(s.Active && !s.Import && s.NoCancel);
            EXPECT_EQ(s.Max, -1);
        }
        EXPECT_FALSE(Progress().ProgressActive);
    }
}

TEST_F(Archive, ExportAppendsTheExtensionUnlessItIsThere) {
    TDataFolder source;
    source.Add(0, "Anna");
    source.Save();
    struct Case {
        const char* Given;
        const char* Written;
    };
    for (Case c : {Case{"backup", "backup.twf"}, Case{"Backup.TWF", "Backup.TWF"},
                   Case{"notes.zip", "notes.zip.twf"}, Case{"twf", "twf.twf"}}) {
        SCOPED_TRACE(c.Given);
        test::TTempDir folder;
        ASSERT_TRUE(ExportArchive(source.Session, folder.File(c.Given), TArchiveCompression::Store));
        EXPECT_EQ(FilesBelow(folder.Path()), std::vector<std::string>{c.Written});
    }
}

TEST_F(Archive, ExportStoresPicturesByMaskWithTheirPathsBelowTheImagesFolder) {
    TDataFolder source;
    source.Add(0, "Anna", "A");
    source.Save();
    for (const char* name : {"4.JPG", "1.jpeg", "2.bmp", "sub/3.jpg", "notes.txt", "5.png"})
        source.WritePicture(name, name);
    std::string twf = files_.File("pictures.twf");
    ASSERT_TRUE(ExportArchive(source.Session, twf, TArchiveCompression::Deflate));
    std::string zip = AsPlainZip(twf, files_.File("pictures.zip"));
    EXPECT_EQ(Output("unzip -Z1 " + zip),
              "entries.ini\neoptions.ini\n0.jpg\n4.JPG\nsub/3.jpg\n1.jpeg\n2.bmp\n5.png\n");
    // The member keeps its path below images, and its content is the name written above.
    EXPECT_EQ(Output("unzip -p -P " + Password() + " " + zip + " sub/3.jpg"), "sub/3.jpg");
}

TEST_F(Archive, FailedExportReportsAndKeepsWhatWasThere) {
    TDataFolder source;
    source.Add(0, "Anna");
    source.Save();
    // A folder of the archive's name cannot be replaced; a missing folder cannot be written to.
    fs::create_directories(files_.File("keep.twf"));
    test::WriteFile(files_.File("keep.twf/inside"), "kept");
    // Each target fails differently: the first is an existing folder, the second lies in a folder
    // that does not exist.
    for (std::string target : {files_.File("keep.twf"), files_.File("missing/backup.twf")}) {
        SCOPED_TRACE(target);
        messages_.Boxes.clear();
        EXPECT_FALSE(ExportArchive(source.Session, target, TArchiveCompression::Deflate));
        ASSERT_EQ(messages_.Boxes.size(), 1u);
        // rfind at position 0 tests that the box text starts with "Fehler:".
        EXPECT_EQ(messages_.Boxes[0].rfind("Fehler:", 0), 0u);
        EXPECT_FALSE(Progress().ProgressActive);
    }
    // Neither failed export left a file behind, and the folder that was in the way still holds its
    // file.
    EXPECT_EQ(FilesBelow(files_.Path()), std::vector<std::string>{"keep.twf/inside"});
}

TEST_F(Archive, ImportAddsEntriesUnderNewIdsWithTheirPictures) {
    TDataFolder target;
    FillTarget(target);
    // Entry 2 of the archive names a picture the archive lacks, at a path that is entry 0's
    // picture here: the new entry must not take it over.
    std::string twf = files_.File("sample.twf");
    {
        TDataFolder source;
        source.Add(0, "Anna");
        source.Add(1, "Bert", "PICTURE-OF-BERT");
        source.Add(2, "Carl");
        // This changes only the ini file in memory; Save below writes it to disk before the
        // export.
        source.Session.IniFiles.EntriesIni.WriteString("2", "Image", target.Picture("0.jpg"));
        source.Save();
        ASSERT_TRUE(ExportArchive(source.Session, twf, TArchiveCompression::Deflate));
    }
    // A read-only archive, together with the content and modification time taken below, shows that
    // the import never writes to it.
    chmod(twf.c_str(), 0444);
    const std::string archive_bytes = test::ReadFile(twf);
    struct stat before {};
    ASSERT_EQ(stat(twf.c_str(), &before), 0);
    // A cancel pressed while the archive is unpacked does not count for the entry loop.
    messages_.OnProcess = [] {
        // A maximum of -1 marks the unpacking phase; the request made there must not stop the
        // later entry loop.
        if (Progress().ProgressMax == -1) Progress().RequestCancel();
    };

    ASSERT_EQ(ImportArchive(target.Session, twf), TImportResult::Done);

    // The target already has 0 to 4, so the imported Anna, Bert and Carl take 5, 6 and 7 in
    // archive order.
    EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const std::string names[] = {"Anna", "Bert", "Carl"};
    for (int id = 5; id <= 7; ++id) EXPECT_EQ(target.Session.Entries.FindId(id)->Name, names[id - 5]);
    // Bert's picture is stored under his new id, 6.jpg, and his Image points to it.
    EXPECT_EQ(target.Session.Entries.FindId(6)->Image, target.Picture("6.jpg"));
    EXPECT_EQ(test::ReadFile(target.Picture("6.jpg")), "PICTURE-OF-BERT");
    EXPECT_EQ(target.Session.Entries.FindId(5)->Image, "");
    // Carl's Image named target's 0.jpg, which was not in the archive, so it is cleared instead of
    // pointing to entry 0's picture.
    EXPECT_EQ(target.Session.Entries.FindId(7)->Image, "");
    EXPECT_EQ(test::ReadFile(target.Picture("0.jpg")), "OWN-PICTURE");
    EXPECT_EQ(target.Session.Entries.FindId(0)->Image, target.Picture("0.jpg"));
    EXPECT_EQ(messages_.StatusTexts, (std::vector<std::string>{"Importiere", "Import beendet"}));
    EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes[0];
    EXPECT_EQ(WorkFoldersIn(target.File("")), std::vector<std::string>{});
    EXPECT_FALSE(Progress().ProgressActive);

    // Everything is on disk: a fresh start sees the new entries with their reminder settings.
    {
        // A second TTWIniFiles reads straight from disk, so these checks do not depend on what the
        // session holds in memory.
        TTWIniFiles reread;
        std::string error;
        ASSERT_TRUE(reread.Open(target.File(""), &error)) << error;
        EXPECT_EQ(reread.EntriesIni.ReadString("6", "Name", ""), "Bert");
        EXPECT_EQ(reread.EntriesIni.ReadString("6", "Image", ""), target.Picture("6.jpg"));
        EXPECT_EQ(reread.EOptionsIni.ReadString("6", "RT_d7", ""), "1");
        EXPECT_EQ(reread.EntriesIni.ReadString("7", "Name", ""), "Carl");
    }

    // The archive was only read.
    struct stat after {};
    ASSERT_EQ(stat(twf.c_str(), &after), 0);
    EXPECT_EQ(test::ReadFile(twf), archive_bytes);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Nothing is compared with what is there: a second import adds every entry again.
    ASSERT_EQ(ImportArchive(target.Session, twf), TImportResult::Done);
    // With 5 to 7 taken, the second import gives the same three entries 8, 9 and 10.
    EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(target.Session.Entries.FindId(9)->Name, "Bert");
    EXPECT_EQ(test::ReadFile(target.Picture("9.jpg")), "PICTURE-OF-BERT");
    // Only pictures that belong to entries are there: the own 0.jpg and Bert's two copies.
    EXPECT_EQ(FilesBelow(target.File("images")), (std::vector<std::string>{"0.jpg", "6.jpg", "9.jpg"}));
}

// The wizard's file dialog offers these types and stores the picture under the entry's id with
// the type's extension; a backup and its restore keep every one of them.
TEST_F(Archive, EveryPictureTypeOfTheWizardSurvivesExportAndImport) {
    // Each picture type is tried in a fresh source and target, so one case cannot affect the next.
    for (const char* extension : {".jpg", ".jpeg", ".bmp", ".png"}) {
        SCOPED_TRACE(extension);
        std::string twf = files_.File(std::string("picture") + extension + ".twf");
        {
            TDataFolder source;
            source.Add(0, "Anna");
            source.Add(1, "Bert", std::string("PICTURE") + extension, extension);
            source.Save();
            ASSERT_TRUE(ExportArchive(source.Session, twf, TArchiveCompression::Deflate));
        }
        TDataFolder target;
        target.Add(0, "Own zero");
        target.Save();
        ASSERT_EQ(ImportArchive(target.Session, twf), TImportResult::Done);
        // The target holds only entry 0, so the imported Anna gets 1 and Bert gets 2, and his
        // picture carries the new id and the same extension.
        const TTWEntry* bert = target.Session.Entries.FindId(2);
        ASSERT_NE(bert, nullptr);
        EXPECT_EQ(bert->Name, "Bert");
        EXPECT_EQ(bert->Image, target.Picture(std::string("2") + extension));
        EXPECT_EQ(test::ReadFile(target.Picture(std::string("2") + extension)),
                  std::string("PICTURE") + extension);
        EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes[0];
    }
}

// A "temp" or "images" in the data folder that leads elsewhere (a restored backup, a synced
// folder, a "temp" on a RAM disk): the import unpacks into a folder of its own, puts no picture
// behind a link, and leaves the link and everything it leads to as they were.
TEST_F(Archive, ImportNeverWritesThroughALinkOfTheDataFolder) {
    struct TCase {
        const char* Link;
        bool PictureImported;
    };
    // A linked "temp" still lets the picture in, because the import unpacks into a folder of its
    // own; a linked "images" makes the import drop the picture and report it.
    for (TCase c : {TCase{"temp", true}, TCase{"images", false}}) {
        SCOPED_TRACE(c.Link);
        const std::string twf = ExportSample();
        test::TTempDir user;
        fs::create_directories(user.File("images"));
        test::WriteFile(user.File("thesis.odt"), "x");
        test::WriteFile(user.File("1.jpg"), "the user's own");
        test::WriteFile(user.File("images/1.jpg"), "the user's own too");
        TDataFolder target;
        target.Add(0, "Own zero");
        target.Save();
        // The link leads to a folder that holds files with the same names the import would write,
        // so any write through the link would change them.
        fs::create_directory_symlink(user.Path(), target.File(c.Link));
        messages_.Boxes.clear();

        ASSERT_EQ(ImportArchive(target.Session, twf), TImportResult::Done);

        // The sample's three entries join entry 0 as 1 to 3, even when the picture is refused.
        EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(FilesBelow(user.Path()), (std::vector<std::string>{"1.jpg", "images/1.jpg", "thesis.odt"}));
        EXPECT_EQ(test::ReadFile(user.File("1.jpg")), "the user's own");
        EXPECT_EQ(test::ReadFile(user.File("images/1.jpg")), "the user's own too");
        EXPECT_TRUE(fs::is_symlink(target.File(c.Link)));
        const TTWEntry* bert = target.Session.Entries.FindId(2);
        ASSERT_NE(bert, nullptr);
        if (c.PictureImported) {
            EXPECT_EQ(test::ReadFile(target.Picture("2.jpg")), "PICTURE-OF-BERT");
            EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes[0];
        } else {
            EXPECT_EQ(bert->Image, "");
            ASSERT_EQ(messages_.Boxes.size(), 1u);
            // The box quotes the path of the linked images folder.
            EXPECT_NE(messages_.Boxes[0].find(target.File("images") + "\" is a link"), std::string::npos)
                << messages_.Boxes[0];
        }
        std::vector<std::string> left = WorkFoldersIn(target.File(""));
        // The linked "temp" is the test's own link and is expected to remain; any other "temp"
        // folder would be left over from the import.
        std::erase(left, "temp");
        EXPECT_EQ(left, std::vector<std::string>{}) << "the import's own folder is gone";
    }
}

TEST_F(Archive, ImportTakesNewIdsFromTheGapsAndSkipsPicturesInSubfolders) {
    TDataFolder source;
    source.Add(4, "Eva", "PICTURE-OF-EVA");
    source.Add(9, "Ida");
    source.Save();
    // A picture in a subfolder is still exported, but import must not store it.
    source.WritePicture("old/9.jpg", "NOT-USED");
    std::string twf = files_.File("gaps.twf");
    ASSERT_TRUE(ExportArchive(source.Session, twf, TArchiveCompression::Store));

    TDataFolder target;
    target.Add(0, "Own zero");
    target.Add(2, "Own two");
    target.Save();
    ASSERT_EQ(ImportArchive(target.Session, twf), TImportResult::Done);
    // The new ids fill the gaps: Eva (4) takes 1 and Ida (9) takes 3, and the ids are listed in
    // collection order.
    EXPECT_EQ(target.Ids(), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(target.Session.Entries.FindId(1)->Image, target.Picture("1.jpg"));
    EXPECT_EQ(test::ReadFile(target.Picture("1.jpg")), "PICTURE-OF-EVA");
    // Only Eva's picture is there, renamed for her new id; old/9.jpg from the subfolder was not
    // unpacked.
    EXPECT_EQ(FilesBelow(target.File("images")), std::vector<std::string>{"1.jpg"});
}

TEST_F(Archive, ArchivesThatCannotBeReadAddNothing) {
    std::string good = ExportSample(TArchiveCompression::Store);
    const std::string good_bytes = test::ReadFile(good);
    // Where the data of the first member start: after its local header, name and extra field.
    auto le16 = [&](size_t at) {
        // Reads a little-endian 16-bit value at the given position of the stored archive.
        return static_cast<unsigned char>(good_bytes[at]) | static_cast<unsigned char>(good_bytes[at + 1])
                                                                << 8;
    };
    // A local header is 30 bytes, followed by the name (length at offset 26) and the extra field
    // (length at offset 28); for "entries.ini" with an extra field of length x, the data start at
    // 41 + x.
    const size_t first_data = 30 + le16(26) + le16(28);

    TDataFolder data_source;
    data_source.Add(0, "Anna");
    data_source.Save();
    const std::string entries = test::ReadFile(data_source.File("entries.ini"));
    const std::string reminders = test::ReadFile(data_source.File("eoptions.ini"));

    struct Case {
        const char* What;
        std::function<void(const std::string&)> Make;
    };
    const Case cases[] = {
        {"wrong password",
         [&](const std::string& path) {
             // A well-formed archive whose members are encrypted with another password than
             // kArchivePassword.
             WriteCraftedArchive(path, {{"entries.ini", entries}, {"eoptions.ini", reminders}},
                                 "another password");
         }},
        {"damaged member",
         [&](const std::string& path) {
             std::string bytes = good_bytes;
             // Flipping one byte inside the first member's stored data leaves the archive readable
             // but makes that member fail its check when it is unpacked.
             bytes[first_data + 20] ^= 0x55;
             test::WriteFile(path, bytes);
         }},
        {"cut short",
         [&](const std::string& path) {
             test::WriteFile(path, good_bytes.substr(0, good_bytes.size() / 2));
         }},
        {"no archive",
         [&](const std::string& path) { test::WriteFile(path, "TW\0\0 this is not a ZIP file"); }},
        {"empty file", [&](const std::string& path) { test::WriteFile(path, ""); }},
        {"no eoptions.ini",
         [&](const std::string& path) {
             // The right password, but the member with the reminder settings is missing.
             WriteCraftedArchive(path, {{"entries.ini", entries}}, kArchivePassword);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDataFolder target;
        FillTarget(target);
        const std::string before = test::ReadFile(target.File("entries.ini"));
        std::string twf = files_.File("bad.twf");
        c.Make(twf);
        messages_.Boxes.clear();

        // Every case must fail before any entry is added: the ids, the file on disk and the
        // in-memory ini all stay as before, exactly one box reports it, and no work folder
        // remains.
        EXPECT_EQ(ImportArchive(target.Session, twf), TImportResult::Failed);

        EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(test::ReadFile(target.File("entries.ini")), before);
        EXPECT_FALSE(target.Session.IniFiles.EntriesIni.Modified());
        ASSERT_EQ(messages_.Boxes.size(), 1u);
        EXPECT_EQ(messages_.Boxes[0].rfind("Fehler:", 0), 0u);
        EXPECT_EQ(WorkFoldersIn(target.File("")), std::vector<std::string>{});
        EXPECT_EQ(FilesBelow(target.File("images")), std::vector<std::string>{"0.jpg"});
        EXPECT_FALSE(Progress().ProgressActive);
    }

    // A file that is not there fails without a word (the open dialog lets only existing files through).
    TDataFolder target;
    messages_.Boxes.clear();
    // The target is a fresh data folder, and the file was never created.
    EXPECT_EQ(ImportArchive(target.Session, files_.File("none.twf")), TImportResult::Failed);
    EXPECT_TRUE(messages_.Boxes.empty());
}

TEST_F(Archive, CancelInTheEntryLoopLeavesTheDataAsBefore) {
    std::string twf = ExportSample();
    TDataFolder target;
    FillTarget(target);
    // A rem.ini record is added so that all three ini files can be checked for being unchanged.
    target.Session.IniFiles.RemIni.WriteString("1", "01.01.2026", "1");
    target.Save();
    const std::string files[] = {"entries.ini", "eoptions.ini", "rem.ini"};
    std::vector<std::string> before;
    for (const std::string& name : files) before.push_back(test::ReadFile(target.File(name)));
    int last_position = 0;
    messages_.OnProcess = [&] {
        // A maximum of 3 marks the entry loop over the three archive entries; other phases are
        // ignored.
        if (Progress().ProgressMax != 3) return;
        last_position = std::max(last_position, Progress().ProgressPosition);
        // The cancel is requested when position 2 is reached, so the highest position seen stays
        // 2.
        if (Progress().ProgressPosition == 2) Progress().RequestCancel();
    };

    EXPECT_EQ(ImportArchive(target.Session, twf), TImportResult::Cancelled);

    EXPECT_EQ(last_position, 2) << "the third entry was never written";
    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(test::ReadFile(target.File(files[i])), before[i]) << files[i];
    // After the cancel, even the ini data in memory are back to their earlier state.
    EXPECT_FALSE(target.Session.IniFiles.EntriesIni.Modified());
    EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(FilesBelow(target.File("images")), std::vector<std::string>{"0.jpg"});
    EXPECT_EQ(WorkFoldersIn(target.File("")), std::vector<std::string>{});
    EXPECT_FALSE(Progress().ProgressActive);
}

TEST_F(Archive, MembersThatCouldWriteElsewhereAreRefused) {
    test::TTempDir outside;
    TDataFolder data_source;
    data_source.Add(0, "Anna");
    data_source.Save();
    const std::vector<TMember> entry_files = {
        {"entries.ini", test::ReadFile(data_source.File("entries.ini"))},
        {"eoptions.ini", test::ReadFile(data_source.File("eoptions.ini"))}};
    // The texts after "refused:" that each hostile member must produce.
    const std::string outside_path = "its path is absolute or holds . or ..";
    const std::string not_plain = "it is a link, a folder or no plain file";
    // Each case adds one member to an otherwise valid archive: paths that climb out or are
    // absolute, a link named like a picture that points outside, a folder, and an ini file in a
    // subfolder.
    const std::pair<TMember, std::string> hostile[] = {
        {{"../0.jpg", "ESCAPED"}, outside_path},
        {{"../../escape.jpg", "ESCAPED"}, outside_path},
        {{outside.File("escape.jpg"), "ESCAPED"}, outside_path},
        {{"0.jpg", "", AE_IFLNK, outside.File("escape.jpg")}, not_plain},
        {{"sub/", "", AE_IFDIR}, not_plain},
        {{"sub/entries.ini", "ESCAPED"}, "it lies in a folder and is no picture"},
    };
    // The archive is rebuilt for each case in the same file, with a fresh target each time.
    for (const auto& [member, why] : hostile) {
        SCOPED_TRACE(member.Name);
        TDataFolder target;
        FillTarget(target);
        const std::string before = test::ReadFile(target.File("entries.ini"));
        const std::vector<std::string> files_before = FilesBelow(target.File(""));
        std::vector<TMember> members = entry_files;
        members.push_back(member);
        std::string twf = files_.File("hostile.twf");
        WriteCraftedArchive(twf, members, kArchivePassword);
        messages_.Boxes.clear();

        EXPECT_EQ(ImportArchive(target.Session, twf), TImportResult::Failed);

        EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(test::ReadFile(target.File("entries.ini")), before);
        // The box names the member and why it was refused.
        ASSERT_EQ(messages_.Boxes.size(), 1u);
        // The whole box is compared: the error word, a CR LF, then the refusal text for this
        // member.
        EXPECT_EQ(messages_.Boxes[0], "Fehler:\r\nMember \"" + member.Name + "\" refused: " + why);
        EXPECT_TRUE(FilesBelow(outside.Path()).empty());
        // No file appeared or disappeared anywhere below the data folder.
        EXPECT_EQ(FilesBelow(target.File("")), files_before);
        EXPECT_EQ(test::ReadFile(target.Picture("0.jpg")), "OWN-PICTURE");
        // "../../escape.jpg" counted from the images folder would land next to the data folder.
        EXPECT_FALSE(fs::exists(fs::path(target.File("")).parent_path() / "escape.jpg"));
    }
}

// The program goes on: the entry is named in the import's report with its reason, never with the
// words of the stop that an invalid entry of the program's own files brings.
TEST_F(Archive, InvalidEntryOfTheArchiveIsSkippedAndReported) {
    TDataFolder source;
    source.Add(0, "Anna");
    source.Add(1, "Bert");
    source.Add(2, "Carl");
    source.Add(3, "Dora");
    // Written straight into the ini file after Add, so the invalid values reach the archive
    // without passing through the entry code.
    source.Session.IniFiles.EntriesIni.WriteString("1", "Name", "B");  // one character: not valid
    source.Session.IniFiles.EntriesIni.WriteString("3", "EMail", "kein-at");
    // Write only puts the files on disk; the export reads the files, not the loaded collection.
    source.Write();
    std::string twf = files_.File("invalid.twf");
    ASSERT_TRUE(ExportArchive(source.Session, twf, TArchiveCompression::Deflate));
    TDataFolder target;
    target.Add(1, "Own one");
    target.Save();
    const std::string own_entry = test::ReadFile(target.File("entries.ini"));
    messages_.Boxes.clear();

    TImportReport report;
    // The empty braces leave the argument before the report at its default, so only the report is
    // given.
    EXPECT_EQ(ImportArchive(target.Session, twf, {}, &report), TImportResult::Done);

    // Anna and Carl keep their ids 0 and 2 because these are free; the target's own 1 comes first
    // in collection order.
    EXPECT_EQ(target.Ids(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(target.Session.Entries.FindId(0)->Name, "Anna");
    EXPECT_EQ(target.Session.Entries.FindId(2)->Name, "Carl");
    EXPECT_EQ(target.Session.Entries.FindId(1)->Name, "Own one");
    EXPECT_EQ(report.Added, 2);
    ASSERT_EQ(report.Skipped.size(), 2u);
    // Each skipped record names its archive id, its name and the reason from the language texts.
    EXPECT_EQ(SkippedRecordLine(report.Skipped[0]),
              "Entry 1 \"B\": no name, or one shorter than 2 characters");
    EXPECT_EQ(SkippedRecordLine(report.Skipped[1]),
              "Entry 3 \"Dora\": the e-mail address is not valid: kein-at");
    EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes[0];
    EXPECT_EQ(messages_.FatalStops, 0);
    EXPECT_FALSE(fs::exists(target.File(kInvalidEntriesFile)));
    // The target's own entry is still the first part of entries.ini; the new entries come after
    // it.
    EXPECT_EQ(test::ReadFile(target.File("entries.ini")).substr(0, own_entry.size()), own_entry);
}

TEST_F(Archive, ControlCharactersOfAnArchiveBecomeBlanks) {
    TDataFolder data_source;
    data_source.Add(0, "Anna");
    data_source.Save();
    std::string entries = test::ReadFile(data_source.File("entries.ini"));
    // Each control character is turned into one blank, so "An\tna\x1b[1m" must come back as "An na
    // [1m".
    entries = ReplaceAll(entries, "Name=Anna\r\n", "Name=An\tna\x1b[1m\r\n");
    entries = ReplaceAll(entries, "Remark=\r\n",
                         "Remark=a\x07"
                         "b\r\n");
    const std::string twf = files_.File("steuer.twf");
    WriteCraftedArchive(
        twf, {{"entries.ini", entries}, {"eoptions.ini", test::ReadFile(data_source.File("eoptions.ini"))}},
        kArchivePassword);
    TDataFolder target;
    // An empty data folder is saved first, so the import starts from files that exist on disk.
    target.Save();

    ASSERT_EQ(ImportArchive(target.Session, twf), TImportResult::Done);

    const TTWEntry* entry = target.Session.Entries.FindId(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "An na [1m");
    EXPECT_EQ(entry->Remark, "a b");
    const std::string disk = test::ReadFile(target.File("entries.ini"));
    EXPECT_NE(disk.find("Name=An na [1m\r\n"), std::string::npos) << disk;
    // None of the control characters reaches the file on disk.
    EXPECT_EQ(disk.find_first_of("\t\x1b\x07"), std::string::npos) << disk;
}

TEST_F(Archive, ImportThatCannotBeSavedTakesItsEntriesBack) {
    std::string twf = ExportSample();
    TDataFolder target;
    FillTarget(target);
    // A folder in place of entries.ini: every write-back of that file fails from now on.
    fs::remove(target.File("entries.ini"));
    // With a non-empty folder under that name, the file can neither be replaced nor removed.
    fs::create_directories(target.File("entries.ini/blocked"));
    messages_.Boxes.clear();

    EXPECT_EQ(ImportArchive(target.Session, twf), TImportResult::Failed);

    EXPECT_EQ(target.Ids(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The added sections are removed from both ini files in memory, not only from the collection.
    EXPECT_FALSE(target.Session.IniFiles.EntriesIni.SectionExists("5"));
    EXPECT_FALSE(target.Session.IniFiles.EOptionsIni.SectionExists("5"));
    EXPECT_EQ(FilesBelow(target.File("images")), std::vector<std::string>{"0.jpg"});
    ASSERT_FALSE(messages_.Boxes.empty());
    // The last box names the file that could not be written.
    EXPECT_NE(messages_.Boxes.back().find("entries.ini"), std::string::npos) << messages_.Boxes.back();
}

TEST_F(Archive, UnpackingStopsAtTheSizeBound) {
    std::string twf = files_.File("big.twf");
    // Two members of 600 bytes each, 1200 bytes in all.
    WriteCraftedArchive(twf,
                        {{"entries.ini", std::string(600, 'e')}, {"eoptions.ini", std::string(600, 'o')}},
                        kArchivePassword);
    struct Case {
        TUnpackLimits Limits;
        bool Unpacks;
        std::string Refused;  // the box when it does not
    };
    // The limits are per member and in total: {1000, 2000} fits both; with {500, 2000},
    // entries.ini alone is over the member limit; with {1000, 1000}, eoptions.ini brings the total
    // from 600 to 1200, over the total limit.
    const Case cases[] = {
        {{1000, 2000}, true, ""},
        {{500, 2000}, false, "Member \"entries.ini\" refused: the archive unpacks to more than 1 MB"},
        {{1000, 1000}, false, "Member \"eoptions.ini\" refused: the archive unpacks to more than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Limits.MaxMemberBytes) + "/" + std::to_string(c.Limits.MaxTotalBytes));
        test::TTempDir work;
        fs::create_directories(work.File("images"));
        TUnpackedArchive unpacked;
        std::string error;
        // Unpacking is called directly, with a separate images folder and explicit limits in place
        // of ImportArchive's own.
        EXPECT_EQ(UnpackArchive(twf, work.File("images"), c.Limits, &unpacked, &error), c.Unpacks) << error;
        EXPECT_EQ(unpacked.EntriesFile && unpacked.EOptionsFile, c.Unpacks);
        if (c.Unpacks) {
            EXPECT_EQ(unpacked.EntriesText, std::string(600, 'e'));
            EXPECT_EQ(unpacked.EOptionsText, std::string(600, 'o'));
        } else {
            EXPECT_EQ(error, c.Refused);
        }
        // A member cut off at the bound leaves no text behind.
        EXPECT_EQ(!unpacked.EOptionsText.empty(), unpacked.EOptionsFile);
        // FilesBelow lists no folders, so the empty images folder does not count; no picture or
        // part of a member was written.
        EXPECT_TRUE(FilesBelow(work.Path()).empty());
    }
}

TEST(ArchiveMember, NamesAreJudgedBeforeAnythingIsWritten) {
    struct Case {
        const char* Name;
        TArchiveMember Kind;
    };
    // Names are judged by text alone: ini names case-insensitively, picture types by extension,
    // either slash as folder separator, and any absolute, drive-prefixed or dotted path as
    // outside; an empty name counts as outside too.
    const Case cases[] = {
        {"entries.ini", TArchiveMember::EntriesFile},
        {"Entries.INI", TArchiveMember::EntriesFile},
        {"eoptions.ini", TArchiveMember::EOptionsFile},
        {"6.jpg", TArchiveMember::Picture},
        {"6.JPEG", TArchiveMember::Picture},
        {"6.bmp", TArchiveMember::Picture},
        {"options.ini", TArchiveMember::Unused},
        {"6.png", TArchiveMember::Picture},
        {"sub/3.jpg", TArchiveMember::FolderPicture},
        {"sub\\3.bmp", TArchiveMember::FolderPicture},
        {"sub/entries.ini", TArchiveMember::Refused},
        {"../x.jpg", TArchiveMember::Outside},
        {"a/../../x.jpg", TArchiveMember::Outside},
        {"..\\x.jpg", TArchiveMember::Outside},
        {"/etc/x.jpg", TArchiveMember::Outside},
        {"\\x.jpg", TArchiveMember::Outside},
        {"C:x.jpg", TArchiveMember::Outside},
        {"./6.jpg", TArchiveMember::Outside},
        {"..", TArchiveMember::Outside},
        {"", TArchiveMember::Outside},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyArchiveMember(c.Name), c.Kind) << c.Name;
}

TEST_F(Archive, CompressionQuestionMapsYesToDeflate) {
    // The answers are used in order, one for each question box.
    messages_.Answers = {TMsgAnswer::Yes, TMsgAnswer::No};
    EXPECT_EQ(AskArchiveCompression(), TArchiveCompression::Deflate);
    EXPECT_EQ(AskArchiveCompression(), TArchiveCompression::Store);
    // Both questions show the same text with a question icon.
    EXPECT_EQ(messages_.Boxes, (std::vector<std::string>{"Komprimieren?", "Komprimieren?"}));
    EXPECT_EQ(messages_.Icons, (std::vector<TMsgIcon>{TMsgIcon::Question, TMsgIcon::Question}));
}

}  // namespace
}  // namespace tw
