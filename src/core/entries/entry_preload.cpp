/*
 * Hands over entries that were loaded ahead on the files' own thread, but only when both files
 * reached the caller unchanged and the quiet load succeeded; otherwise the caller loads as usual.
 */
#include "core/entries/entry_preload.h"

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"

namespace tw {

TEntryPreload::TEntryPreload(const std::string& data_dir)
    : files_(data_dir, [this](TIniStore& entries, TIniStore& eoptions) {
          loaded_ok_ = loaded_.LoadEntriesQuietly(entries, eoptions);
      }) {}

bool TEntryPreload::TakeEntries(const TTWIniFiles& files, TTWEntries& entries) {
    files_.Wait();
    if (!loaded_ok_ || !files_.BothTaken() || files.EntriesIni.Modified() || files.EOptionsIni.Modified())
        return false;
    // Cleared before the move, so a second call returns false once loaded_ has been emptied.
    loaded_ok_ = false;
    const std::string subject = GetText(kTextDefaultMailSubject);
    for (size_t i = 0; i < loaded_.Count(); ++i) {
        std::string& own = loaded_[i].EmailSubject;
        if (own.find_first_not_of(' ') == std::string::npos) own = subject;
    }
    entries = std::move(loaded_);
    return true;
}

}  // namespace tw
