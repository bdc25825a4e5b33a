#include "report/text_cache.h"

#include <algorithm>
#include <cstring>

namespace tw {

std::string_view TByteStore::Keep(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (used_ + bytes.size() > kBlock) {
        // A text longer than a block gets a block of its own. The block is left uninitialised, so
        // that only the pages written to take memory.
        blocks_.push_back(std::unique_ptr<char[]>(new char[std::max(kBlock, bytes.size())]));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, bytes.data(), bytes.size());
    used_ += bytes.size();
    return {at, bytes.size()};
}

}  // namespace tw
