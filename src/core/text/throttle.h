#pragma once

#include <chrono>
#include <functional>

namespace tw {

/// Lets a call through at most once per interval. A long job that keeps the window answering asks
/// after every item, and handling the window's messages costs far more than one item does.
class TThrottledCall {
  public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    /// The first call goes through once an interval has passed since construction.
    TThrottledCall(
        std::chrono::milliseconds interval, std::function<void()> call,
        TClock now = [] { return std::chrono::steady_clock::now(); });

    /// Runs the call when an interval has passed since it last ran.
    void operator()();

  private:
    std::chrono::milliseconds interval_;
    std::function<void()> call_;
    TClock now_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace tw
