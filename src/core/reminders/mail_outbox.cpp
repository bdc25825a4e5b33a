#include "core/reminders/mail_outbox.h"

#include <charconv>

namespace tw {

bool TMailOutbox::Open(const std::string& data_dir, std::string* error) {
    store_.SetNewFileMode(0600);
    return store_.Open(data_dir + "/" + kMailOutboxFile, error);
}

std::vector<std::pair<int, std::string>> TMailOutbox::Left() const {
    std::vector<std::pair<int, std::string>> left;
    for (const std::string& section : store_.ReadSections()) {
        int id = 0;
        auto [end, ec] = std::from_chars(section.data(), section.data() + section.size(), id);
        if (ec == std::errc() && end == section.data() + section.size())
            left.emplace_back(id, store_.ReadString(section, "Name", ""));
    }
    return left;
}

void TMailOutbox::Clear() {
    for (const std::string& section : store_.ReadSections()) store_.EraseSection(section);
}

void TMailOutbox::Add(int id, const std::string& name) {
    store_.WriteString(std::to_string(id), "Name", name);
}

void TMailOutbox::Remove(int id) { store_.EraseSection(std::to_string(id)); }

bool TMailOutbox::Done(int id, std::string* error) {
    store_.EraseSection(std::to_string(id));
    // Taking a mail out is written without a sync: a power cut that loses it only reports a sent
    // mail as in doubt. Putting mails in is synced with the marks (CommitStores).
    store_.SetSyncOnWrite(false);
    const bool written = store_.UpdateFile(error);
    store_.SetSyncOnWrite(true);
    return written;
}

}  // namespace tw
