#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class TTWEntries;

/// How the search compares its query with an entry's fields.
enum class TSearchMode {
    PlainText,          ///< substring; the letters A-Z without regard to case, every other byte exactly
    RegularExpression,  ///< Perl-style expression that may match anywhere in the field
};

/// Why a search has no answer.
enum class TSearchFailure {
    None,               ///< the search ran; Ids holds its hits
    InvalidExpression,  ///< the query is no valid expression; Offset says where it went wrong
    TooComplex,         ///< matching one field took more than the match limit allows
};

/// What a search found, or why it found nothing.
struct TSearchOutcome {
    std::vector<int> Ids;  ///< ids of the entries found, in collection order
    TSearchFailure Failure = TSearchFailure::None;
    std::string EngineMessage;  ///< the expression engine's own words (English) when it failed
    /// Characters of the query before the point where the engine stopped (0-based), for
    /// InvalidExpression.
    size_t Offset = 0;

    bool Ok() const { return Failure == TSearchFailure::None; }
};

/// How many steps of backtracking one field may take before the search gives up. Tens of
/// milliseconds of work at most; an expression that needs more on a name or remark is one
/// that explodes (nested repetitions), and would otherwise freeze the window.
inline constexpr uint32_t kSearchMatchLimit = 1000000;

/// Searches the entries' Name, Remark and EMail, in this order; an entry is a hit when any of
/// them matches. Regular expressions run with "." matching line breaks, "^" and "$" at the ends
/// of the whole field, case-sensitive unless the expression says "(?i)", UTF-8 throughout; a
/// field that is not valid UTF-8 matches only in its valid parts. An expression that reaches
/// match_limit on any field stops the search with TooComplex and no hits. An empty query finds
/// nothing.
TSearchOutcome SearchEntries(const TTWEntries& entries, const std::string& query, TSearchMode mode,
                             uint32_t match_limit = kSearchMatchLimit);

/// The plain comparison on its own: whether field contains query, A-Z compared without regard
/// to case.
bool ContainsIgnoringAsciiCase(const std::string& field, const std::string& query);

}  // namespace tw
