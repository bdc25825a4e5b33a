/*
 * Forwards the call only once the injected clock shows a full interval since the last forwarded
 * call, or since construction.
 */
#include "core/text/throttle.h"

#include <utility>

namespace tw {

TThrottledCall::TThrottledCall(std::chrono::milliseconds interval, std::function<void()> call, TClock now)
    : interval_(interval), call_(std::move(call)), now_(std::move(now)), last_(now_()) {}

void TThrottledCall::operator()() {
    const auto now = now_();
    if (now - last_ < interval_) return;
    last_ = now;
    call_();
}

}  // namespace tw
