#pragma once

#include <cstdint>
#include <string>

#include "core/net/indy_engine.h"

namespace tw {

/// Sets the computer's clock the way the desktop's own clock settings do: through systemd's
/// time service (org.freedesktop.timedate1 on the system bus), which asks for permission when
/// needed; where that is missing or refuses, through clock_settime, which works when the process
/// holds CAP_SYS_TIME. The error text names both refusals.
class TDesktopClockSetter : public TClockSetter {
  public:
    std::string Set(std::int64_t unix_seconds, TDateTime local_time) override;
};

}  // namespace tw
