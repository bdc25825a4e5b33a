#pragma once

#include <optional>
#include <string_view>

namespace tw {

/// The start of the process a /proc/<pid>/stat line describes, in clock ticks after boot (its
/// 22nd field, counted after the command name in parentheses, which may itself hold spaces and
/// parentheses); nothing when the line is not such a line.
std::optional<unsigned long long> StartTicksOfStatLine(std::string_view line);

/// How long this process has run, in milliseconds, to the clock tick. An exec keeps the process
/// and its start, so a program started anew by RunWithHugePageHeap counts from its launch.
/// Nothing when the system does not tell.
std::optional<long long> ProcessAgeMs();

/// What is left of a span of total_ms that began with the launch of this process: between 0 and
/// total_ms, all of it when the age is not known.
long long MsLeftSinceLaunch(long long total_ms);

}  // namespace tw
