/*
 * Splits a command's words into positional values, valued options and flags, and reads whole
 * numbers. ParseCommandArgs fills the caller's TCommandArgs as it goes and stops at the first
 * error, so the words before the bad one are already stored.
 */
#include "cli/cli_args.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "cli/cli_help.h"

namespace tw::cli {

std::optional<std::string> TCommandArgs::Value(const std::string& option) const {
    auto hit = Values.find(option);
    if (hit == Values.end()) return std::nullopt;
    return hit->second;
}

bool ParseCommandArgs(const std::vector<std::string>& words, const std::set<std::string>& with_value,
                      const std::set<std::string>& flags, TCommandArgs* args, std::string* error) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only a word of three or more characters beginning with "--" counts as an option, so "-",
        // "--" and "-x" stay positional.
        if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
            args->Positional.push_back(word);
        } else if (with_value.count(word)) {
            if (i + 1 >= words.size()) {
                *error = "option " + word + " needs a value";
                return false;
            }
            // Takes the next word as the value and skips it; a repeated option keeps the last
            // value given.
            args->Values[word] = words[++i];
        } else if (flags.count(word)) {
            args->Flags.insert(word);
        } else {
            std::vector<std::string_view> known(with_value.begin(), with_value.end());
            known.insert(known.end(), flags.begin(), flags.end());
            known.push_back("--help");
            *error = "unknown option " + word + DidYouMean(word, known);
            return false;
        }
    }
    return true;
}

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A leading minus is accepted, but a plus sign, blanks, trailing text as in "12a" or a number
    // beyond int give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace tw::cli
