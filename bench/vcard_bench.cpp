// vcard-bench [N]: times the vCard reader on one card whose value is folded N times (default
// 1,000,000), for each way a line continues: quoted-printable soft breaks ("=" at the end of a
// line), folding with a leading blank, and blank folds of lines that end in "=" ahead of the ":"
// (a quoted parameter value). Unfolding should take time in proportion to the text, so the time
// per fold stays flat as N grows. It only prints, and says MISSED when a value comes out wrong.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "core/importexport/vcard_parser.h"

namespace {

using tw::bench::Clock;
using tw::bench::SecondsSince;
using tw::bench::Verdict;

constexpr unsigned long kDefaultFolds = 1'000'000;

struct TShape {
    const char* Name;
    std::string Head;  // the content line up to its first physical line break
    std::string Fold;  // repeated: the rest of one physical line and the break after it
    std::string Tail;  // the last physical line
    // What the card's NOTE must hold afterwards.
    std::string (*Expected)(unsigned long folds);
};

std::string Repeat(std::string_view part, unsigned long count) {
    std::string text;
    text.reserve(part.size() * count);
    for (unsigned long i = 0; i < count; ++i) text.append(part);
    return text;
}

const TShape kShapes[] = {
    {"quoted-printable soft breaks", "NOTE;ENCODING=QUOTED-PRINTABLE:", "ab=\r\n", "c=3D",
     [](unsigned long n) { return Repeat("ab", n) + "c="; }},
    {"folding with a leading blank", "NOTE:", "ab\r\n ", "c",
     [](unsigned long n) { return Repeat("ab", n) + "c"; }},
    {"blank folds ending in \"=\" before the \":\"", "NOTE;X-LABEL=\"", "ab=\r\n ",
     "\";ENCODING=QUOTED-PRINTABLE:c=3D", [](unsigned long) { return std::string("c="); }},
};

}  // namespace

int main(int argc, char** argv) {
    unsigned long folds = kDefaultFolds;
    if (argc > 1) {
        std::string_view arg = argv[1];
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), folds);
        if (ec != std::errc() || end != arg.data() + arg.size() || folds == 0) {
            std::fprintf(stderr, "usage: vcard-bench [number of folds]\n");
            return 2;
        }
    }
    std::printf("vCard unfolding, %lu folds in one value\n", folds);
    std::printf("%-44s %10s %14s  %s\n", "shape", "seconds", "ns per fold", "value");
    bool all_ok = true;
    for (const TShape& shape : kShapes) {
        // Version 3.0: a blank fold drops its blank, so the expected values hold no blanks.
        const std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n" + shape.Head + Repeat(shape.Fold, folds) +
                                 shape.Tail + "\r\nEND:VCARD\r\n";
        const Clock::time_point start = Clock::now();
        std::vector<tw::TVCard> cards = tw::ParseVCards(text);
        const double seconds = SecondsSince(start);
        const tw::TVCardProperty* note = cards.size() == 1 ? cards[0].Find("NOTE") : nullptr;
        const bool ok = note && note->Text() == shape.Expected(folds);
        all_ok = all_ok && ok;
        std::printf("%-44s %10.3f %14.1f  %s\n", shape.Name, seconds,
                    seconds * 1e9 / static_cast<double>(folds), Verdict(ok));
    }
    return all_ok ? 0 : 1;
}
