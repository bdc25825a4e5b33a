#include "core/app/core_session.h"

#include <unistd.h>

#include "core/app/paths.h"
#include "core/importexport/archive.h"
#include "core/ini/ini_commit.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {

TCoreSession::~TCoreSession() {
    if (Languages) SetLanguages(nullptr);
}

bool TCoreSession::Open(const std::string& program_dir, const std::string& data_dir, std::string* error,
                        TDataAccess access) {
    ProgramDir = program_dir;
    DataDir = data_dir;
    LanguageDir = program_dir + "/languages";
    if (!EnsureDirectory(DataDir, error)) return false;
    const TDataFolderLock::TResult lock =
        lock_.Acquire(DataDir, access == TDataAccess::Write ? kLockWaitMs : 0, error);
    if (lock == TDataFolderLock::TResult::Failed) return false;
    const bool busy = lock == TDataFolderLock::TResult::Busy;
    if (!busy) {
        RecoverInterruptedCommit(DataDir);
        // An import cut short leaves its unpacked files; nothing else works in that folder.
        const std::string temp = DataDir + "/" + kImportTempFolder;
        DeleteFiles(temp + "/*");
        rmdir((temp + "/" + kImagesFolder).c_str());
        rmdir(temp.c_str());
    }
    IniFiles.SetReadOnly(busy);
    if (!IniFiles.Open(DataDir, error)) return false;
    Languages = std::make_unique<TTWLanguages>(LanguageDir, IniFiles.OptionsIni);
    if (!Languages->LoadLanguages() || Languages->GetCurrentLanguage().empty()) {
        if (error) *error = "There are no languages available";
        return false;
    }
    Languages->LoadStrings();
    SetLanguages(Languages.get());
    if (busy && access == TDataAccess::Write) {
        if (error) *error = Format(GetText(kTextFolderBusy), {DataDir});
        return false;
    }
    return true;
}

}  // namespace tw
