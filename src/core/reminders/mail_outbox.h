#pragma once

#include <string>
#include <vector>

#include "core/ini/ini_store.h"

namespace tw {

/// The reminder mails a run is about to send, kept in "mail.pending.ini" in the data folder. A
/// run commits its marks together with the outbox, then sends the mails and takes each one out
/// after its attempt. A run that ends before (a crash, a kill) leaves the mails it had not tried
/// in the outbox: the next run reports them instead of sending any mail twice.
class TMailOutbox {
  public:
    /// Opens the outbox of the data folder; false with the error text when it cannot be read.
    bool Open(const std::string& data_dir, std::string* error);

    /// The store, to be committed together with the marks.
    TIniStore& Store() { return store_; }

    /// Ids and names of the mails that an earlier run left untried.
    std::vector<std::pair<int, std::string>> Left() const;
    /// Empties the outbox in memory (after Left was reported).
    void Clear();

    /// Puts the mail of an entry into the outbox (in memory).
    void Add(int id, const std::string& name);
    /// Takes the mail of an entry out again, in memory only (a commit of it failed).
    void Remove(int id);
    /// Takes the mail of an entry out and writes the outbox; false with the error text.
    bool Done(int id, std::string* error);

  private:
    TIniStore store_;
};

/// Name of the outbox file in the data folder.
inline constexpr const char* kMailOutboxFile = "mail.pending.ini";

}  // namespace tw
