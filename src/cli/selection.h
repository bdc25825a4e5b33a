#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/core_session.h"
#include "core/options/options.h"

namespace tw::cli {

/// Parses "[--now]" and loads the options as the desktop program starts; once_day tells whether
/// the once-a-day rule applies (--now selects as "Jetzt erinnern" does, with the rule off). On a
/// wrong use, false with the exit status set.
bool PrepareSelection(TCoreSession& session, const std::vector<std::string>& words, TTWOptions* options,
                      bool* once_day, int* status);

/// One line of cells separated by TAB (written as C text: a NUL byte ends it).
void PrintRow(std::initializer_list<std::string_view> cells);

/// The line PrintRow prints, with its line end, appended to out.
void AppendRow(std::string& out, std::initializer_list<std::string_view> cells);

}  // namespace tw::cli
