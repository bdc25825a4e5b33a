#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tw {

/// Byte strings kept until the store ends, in large blocks: one allocation for many short texts.
class TByteStore {
  public:
    /// A copy of bytes that stays valid as long as the store.
    std::string_view Keep(std::string_view bytes);

  private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = kBlock;  ///< of the last block
};

/// A map from texts to values for a great many short texts: the texts go to a byte store and the
/// values to one deque, found through an open-addressing table of entry numbers. Nothing is
/// ever removed.
template <typename T>
class TTextCache {
  public:
    /// The value of text, or nullptr.
    T* Find(std::string_view text) {
        if (index_.empty()) return nullptr;
        const size_t hash = std::hash<std::string_view>()(text);
        for (size_t at = hash & (index_.size() - 1);; at = (at + 1) & (index_.size() - 1)) {
            const uint32_t entry = index_[at];
            if (entry == 0) return nullptr;
            TEntry& candidate = entries_[entry - 1];
            if (candidate.Hash == hash && candidate.Text == text) return &candidate.Value;
        }
    }

    /// Adds text, which is not there yet, with its value.
    T& Add(std::string_view text, T value) {
        // At most half full, so that a search for a missing text ends soon.
        if (2 * (entries_.size() + 1) > index_.size()) Grow();
        const size_t hash = std::hash<std::string_view>()(text);
        entries_.push_back({hash, texts_.Keep(text), std::move(value)});
        Place(hash, static_cast<uint32_t>(entries_.size()));
        return entries_.back().Value;
    }

    size_t Size() const { return entries_.size(); }

  private:
    struct TEntry {
        size_t Hash;
        std::string_view Text;
        T Value;
    };

    void Place(size_t hash, uint32_t entry) {
        size_t at = hash & (index_.size() - 1);
        while (index_[at] != 0) at = (at + 1) & (index_.size() - 1);
        index_[at] = entry;
    }

    void Grow() {
        index_.assign(index_.empty() ? 1024 : 2 * index_.size(), 0);
        for (size_t i = 0; i < entries_.size(); ++i) Place(entries_[i].Hash, static_cast<uint32_t>(i + 1));
    }

    TByteStore texts_;
    std::deque<TEntry> entries_;
    std::vector<uint32_t> index_;  ///< entry number + 1; 0: free
};

}  // namespace tw
