/*
 * Holds entries in a vector in file order and a map from each id to the last position holding it.
 * Every append goes through Index, so the two stay in step. The loaders give ReadEntries a
 * callback that appends, while TRepairsAtTheEnd holds back the write-backs of both stores. Removal
 * closes the gap in the vector and patches the map.
 */
#include "core/entries/entries.h"

#include "core/entries/entry_files.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {

long long TTWEntries::IndexOfId(int id) const {
    auto hit = last_index_.find(id);
    return hit == last_index_.end() ? -1 : static_cast<long long>(hit->second);
}

TTWEntry* TTWEntries::FindId(int id) {
    long long i = IndexOfId(id);
    return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].get();
}

const TTWEntry* TTWEntries::FindId(int id) const { return const_cast<TTWEntries*>(this)->FindId(id); }

bool TTWEntries::NameExists(const std::string& name) const {
    for (const auto& entry : entries_)
        if (SameTextAscii(entry->Name, name)) return true;
    return false;
}

void TTWEntries::Index(size_t position) {
    // insert_or_assign reports added as false when the id was already mapped. The map then points
    // to the newer position, and duplicates_ records that an older holder exists.
    auto [slot, added] = last_index_.insert_or_assign(entries_[position]->Id, position);
    if (!added) ++duplicates_;
}

bool TTWEntries::Load(TIniStore& entries_ini, TIniStore& reminders, TTWIniFiles* own, size_t count,
                      const TProgress& progress) {
    // Clear also resets complete_, so a load that stops early leaves the collection marked
    // incomplete.
    Clear();
    entries_.reserve(count);
    last_index_.reserve(count);
    return ReadEntries(
        entries_ini, reminders, own, count,
        [this](TTWEntry& entry) {
            entries_.push_back(std::make_unique<TTWEntry>(std::move(entry)));
            Index(entries_.size() - 1);
        },
        progress);
}

namespace {

// Repairs made while reading every entry reach the disk once per file, when the reading ends.
class TRepairsAtTheEnd {
  public:
    // Both deferrals are created before any entry is read and cover the whole reading. Finish
    // reports each store's failure on its own, so a failed first write still lets the second be
    // tried.
    explicit TRepairsAtTheEnd(TTWIniFiles& files) : entries_(files.EntriesIni), reminders_(files.EOptionsIni) {}

    void Finish() {
        std::string error;
        if (!entries_.Finish(&error)) ShowError(error);
        if (!reminders_.Finish(&error)) ShowError(error);
    }

  private:
    TDeferredWriteBack entries_, reminders_;
};

}  // namespace

bool ForEachEntry(TTWIniFiles& files, const std::function<void(const TTWEntry&)>& take) {
    TRepairsAtTheEnd repairs(files);
    if (!ReadEntries(files.EntriesIni, files.EOptionsIni, &files, files.EntriesIni.SectionCount(), take, {}))
        return false;
    repairs.Finish();
    return true;
}

bool TTWEntries::LoadEntries(TTWIniFiles& files, const TProgress& progress) {
    return LoadEntries(files, {}, progress);
}

bool TTWEntries::LoadEntries(TTWIniFiles& files, std::vector<std::unique_ptr<TTWEntry>> written,
                             const TProgress& progress) {
    const size_t sections = files.EntriesIni.SectionCount();
    // The written entries must be the last sections, in their order; else all are read.
    if (!written.empty()) {
        const std::vector<std::string> names = files.EntriesIni.ReadSections();
        // Example: sections 1, 2, 7, 8, 9 with written ids 8 and 9 match the last two names, so
        // only three sections are read and 8 and 9 are appended. Written ids 9 and 8 would clear
        // written, and all five would be read.
        bool at_end = written.size() <= names.size();
        for (size_t i = 0; at_end && i < written.size(); ++i)
            at_end = names[names.size() - written.size() + i] == std::to_string(written[i]->Id);
        if (!at_end) written.clear();
    }
    TRepairsAtTheEnd repairs(files);
    bool completed = Load(files.EntriesIni, files.EOptionsIni, &files, sections - written.size(), progress);
    for (size_t i = 0; completed && i < written.size(); ++i) {
        completed = AddWritten(std::move(written[i]), files);
        // Each appended written entry counts as one loaded entry for the progress callback.
        if (progress) progress();
    }
    if (!completed) return false;
    // Complete before the write-backs: what follows a commit of the files may read the list.
    complete_ = true;
    repairs.Finish();
    return true;
}

void TTWEntries::LoadEntries(TIniStore& entries, TIniStore& reminders, const TProgress& progress) {
    TDeferredWriteBack entries_write(entries), options_write(reminders);
    Load(entries, reminders, nullptr, entries.SectionCount(), progress);
}

long long TTWEntries::NextFreeId(const TIniStore& entries_ini) { return entries_ini.LowestFreeNumber(); }

bool TTWEntries::AddEntry(int id, TTWIniFiles& files) {
    auto entry = std::make_unique<TTWEntry>();
    if (ReadEntry(*entry, id, files) != TReadEntryResult::Valid) return false;
    entries_.push_back(std::move(entry));
    Index(entries_.size() - 1);
    return true;
}

bool TTWEntries::AddWritten(TTWEntry entry, TTWIniFiles& files) {
    return AddWritten(std::make_unique<TTWEntry>(std::move(entry)), files);
}

bool TTWEntries::AddWritten(std::unique_ptr<TTWEntry> entry, TTWIniFiles& files) {
    // An entry whose written form would read back differently is read from the files instead, so
    // the collection holds what reading gives.
    if (!WrittenEntryAsRead(*entry)) return AddEntry(entry->Id, files);
    // Reading passes the write-back points of both files; outside a deferral they write.
    files.EntriesIni.WriteBackPoint();
    files.EOptionsIni.WriteBackPoint();
    entries_.push_back(std::move(entry));
    Index(entries_.size() - 1);
    return true;
}

TTWEntry& TTWEntries::Append(TTWEntry entry) {
    entries_.push_back(std::make_unique<TTWEntry>(std::move(entry)));
    Index(entries_.size() - 1);
    return *entries_.back();
}

void TTWEntries::RemoveEntry(int id) {
    long long found = IndexOfId(id);
    // Example: with ids 4, 7, 4, 9, removing 4 drops position 2, the backward scan maps 4 to
    // position 0, and 9 moves from 3 to 2. With no duplicates added since the last Clear, no
    // earlier entry can hold the id, so the scan is skipped.
    if (found < 0) return;
    size_t index = static_cast<size_t>(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    last_index_.erase(id);
    // An earlier entry with the same id becomes the last one; later entries move down a place.
    for (size_t i = duplicates_ > 0 ? index : 0; i-- > 0;)
        if (entries_[i]->Id == id) {
            last_index_[id] = i;
            break;
        }
    // Only ids whose last holder sat just behind the current slot are moved down. An id whose last
    // holder lies further on is updated when the loop reaches that position.
    for (size_t i = index; i < entries_.size(); ++i)
        if (last_index_[entries_[i]->Id] == i + 1) last_index_[entries_[i]->Id] = i;
}

void TTWEntries::Reserve(size_t more) {
    entries_.reserve(entries_.size() + more);
    last_index_.reserve(last_index_.size() + more);
}

std::vector<std::unique_ptr<TTWEntry>> TTWEntries::Release() {
    std::vector<std::unique_ptr<TTWEntry>> entries = std::move(entries_);
    Clear();
    return entries;
}

void TTWEntries::Clear() {
    entries_.clear();
    last_index_.clear();
    duplicates_ = 0;
    complete_ = false;
}

}  // namespace tw
