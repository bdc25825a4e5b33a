// The import of the program's archive (.twf, a password-protected ZIP file read with
// libarchive). Input: either the archive file itself (it starts with the marker "TW\0\0" or the
// ZIP signature), or the members of an archive that the target packs and encrypts as the
// program does before importing it: entries.ini, eoptions.ini, then further members written
// as name, line feed, content, all joined by the part separator. The second form lets the
// fuzzer vary what lies behind the encryption, which it could never reach through the bytes of
// an encrypted file.

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "core/importexport/archive.h"
#include "fuzz_support.h"

namespace tw::fuzz {
namespace {

struct TMember {
    std::string_view Name;
    std::string_view Data;
};

std::vector<TMember> MembersOf(std::string_view input) {
    std::vector<std::string_view> parts = SplitParts(input, 8);
    std::vector<TMember> members;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == 0)
            members.push_back({"entries.ini", parts[i]});
        else if (i == 1)
            members.push_back({"eoptions.ini", parts[i]});
        else {
            size_t end = parts[i].find('\n');
            if (end == std::string_view::npos)
                members.push_back({parts[i], {}});
            else
                members.push_back({parts[i].substr(0, end), parts[i].substr(end + 1)});
        }
    }
    return members;
}

// Frees a writer in any state: after a fatal error archive_write_free alone keeps the buffers
// that only archive_write_close releases.
struct TWriterDeleter {
    void operator()(archive* a) const {
        archive_write_close(a);
        archive_write_free(a);
    }
};

// Packs the members as the export does: ZIP, traditional encryption with the program's
// password, the marker in place of the first signature. Empty when libarchive refuses (an
// empty member name, for one).
std::string Pack(const std::vector<TMember>& members, size_t input_size) {
    // Names stand twice in a ZIP file; the rest of its structure is small. The buffer outlives
    // the writer, which may still flush into it when it is closed.
    std::string bytes(2 * input_size + 64 * 1024, '\0');
    std::unique_ptr<archive, TWriterDeleter> a(archive_write_new());
    size_t used = 0;
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
        archive_write_set_options(a.get(), "zip:encryption=zipcrypt,zip:compression=store") != ARCHIVE_OK ||
        archive_write_set_passphrase(a.get(), kArchivePassword) != ARCHIVE_OK ||
        archive_write_open_memory(a.get(), bytes.data(), bytes.size(), &used) != ARCHIVE_OK)
        return "";
    for (const TMember& member : members) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                       archive_entry_free);
        archive_entry_set_pathname(entry.get(), std::string(member.Name).c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.Data.size()));
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) return "";
        if (!member.Data.empty() && archive_write_data(a.get(), member.Data.data(), member.Data.size()) !=
                                        static_cast<la_ssize_t>(member.Data.size()))
            return "";
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) return "";
    bytes.resize(used);
    bytes.replace(0, 4, kArchiveMarker, 4);
    return bytes;
}

bool IsArchiveFile(std::string_view input) {
    return input.substr(0, 4) == std::string_view(kArchiveMarker, 4) || input.substr(0, 4) == "PK\x03\x04";
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    SetUpCore();
    std::string_view input = AsText(data, size);
    std::string file = IsArchiveFile(input) ? std::string(input) : Pack(MembersOf(input), input.size());
    if (file.empty()) return 0;
    TFreshSession fresh;
    ImportArchive(fresh.Session(), WriteInput("import.twf", file));
    LoadAgain(fresh.Session());
    return 0;
}
