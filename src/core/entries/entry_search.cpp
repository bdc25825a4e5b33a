#include "core/entries/entry_search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "core/entries/entries.h"
#include "core/entries/entry.h"

namespace tw {

namespace {

// The memory one field's matching may take, in KiB. Matching keeps its backtracking frames on
// the heap; the engine's own bound is gigabytes.
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string EngineMessage(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (length < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

// The engine counts the offset in bytes; the user counts characters.
size_t CharactersBefore(const std::string& text, size_t bytes) {
    size_t characters = 0;
    for (size_t i = 0; i < bytes && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
    return characters;
}

struct TCodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct TMatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct TMatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// The three fields in the order the search looks at them; the first that matches decides.
template <typename Match>
bool AnyFieldMatches(const TTWEntry& entry, Match&& match) {
    return match(entry.Name) || match(entry.Remark) || match(entry.EMail);
}

TSearchOutcome PlainSearch(const TTWEntries& entries, const std::string& query) {
    TSearchOutcome outcome;
    const auto matches = [&](const std::string& field) { return ContainsIgnoringAsciiCase(field, query); };
    for (size_t i = 0; i < entries.Count(); ++i)
        if (AnyFieldMatches(entries[i], matches)) outcome.Ids.push_back(entries[i].Id);
    return outcome;
}

TSearchOutcome Failed(TSearchFailure failure, int code, size_t offset = 0) {
    TSearchOutcome outcome;
    outcome.Failure = failure;
    outcome.EngineMessage = EngineMessage(code);
    outcome.Offset = offset;
    return outcome;
}

TSearchOutcome ExpressionSearch(const TTWEntries& entries, const std::string& query, uint32_t match_limit) {
    // "$" only at the very end: a field ending in a line break does not end before it. Invalid
    // UTF-8 in a field is no error, that part only never matches.
    const uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    const std::unique_ptr<pcre2_code, TCodeFree> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(query.data()), query.size(), options, &error_code,
                      &error_offset, nullptr));
    if (!code)
        return Failed(TSearchFailure::InvalidExpression, error_code, CharactersBefore(query, error_offset));

    const std::unique_ptr<pcre2_match_data, TMatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    const std::unique_ptr<pcre2_match_context, TMatchContextFree> context(
        pcre2_match_context_create(nullptr));
    if (!data || !context) return Failed(TSearchFailure::TooComplex, PCRE2_ERROR_NOMEMORY);
    pcre2_set_match_limit(context.get(), match_limit);
    pcre2_set_depth_limit(context.get(), match_limit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);

    int failure = 0;
    const auto matches = [&](const std::string& field) {
        const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(field.data()), field.size(), 0, 0,
                                   data.get(), context.get());
        if (rc >= 0) return true;
        if (rc != PCRE2_ERROR_NOMATCH) failure = rc;
        return false;
    };
    TSearchOutcome outcome;
    for (size_t i = 0; i < entries.Count(); ++i) {
        const bool hit = AnyFieldMatches(entries[i], matches);
        // A field the engine gave up on has no answer, so no list of hits would be the truth.
        if (failure != 0) return Failed(TSearchFailure::TooComplex, failure);
        if (hit) outcome.Ids.push_back(entries[i].Id);
    }
    return outcome;
}

}  // namespace

bool ContainsIgnoringAsciiCase(const std::string& field, const std::string& query) {
    if (query.size() > field.size()) return false;
    for (size_t start = 0; start + query.size() <= field.size(); ++start) {
        size_t i = 0;
        while (i < query.size() && LowerAscii(field[start + i]) == LowerAscii(query[i])) ++i;
        if (i == query.size()) return true;
    }
    return false;
}

TSearchOutcome SearchEntries(const TTWEntries& entries, const std::string& query, TSearchMode mode,
                             uint32_t match_limit) {
    if (query.empty()) return {};
    return mode == TSearchMode::PlainText ? PlainSearch(entries, query)
                                          : ExpressionSearch(entries, query, match_limit);
}

}  // namespace tw
