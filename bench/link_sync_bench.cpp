// link-sync-bench [N]: a sync of an address book of N contacts (default 1,000) on Radicale, the
// CardDAV server, started on 127.0.0.1 as the tests start it: the first sync, which reads every
// card, then a second one with nothing changed, then one after a single card changed; the time
// and the HTTP requests of each. It prints only, and says MISSED when a sync does not give what
// the address book holds. Needs Debian's python3-radicale.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "core/app/core_session.h"
#include "core/net/server_process.h"
#include "core/operations/link_operations.h"
#include "core/test_support.h"

namespace {

using tw::bench::Clock;
using tw::bench::SecondsSince;
using tw::bench::Verdict;

std::string Card(int i, int day) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:person-" + std::to_string(i) + "\r\nFN:Person Nummer " +
           std::to_string(i) + "\r\nN:Nummer;Person;;;\r\nEMAIL:person" + std::to_string(i) +
           "@example.org\r\nTEL;TYPE=home:+49 30 " + std::to_string(100000 + i) + "\r\nBDAY:19" +
           std::to_string(50 + i % 50) + "-" + (i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) + "-" +
           (day < 10 ? "0" : "") + std::to_string(day) + "\r\nEND:VCARD\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    int contacts = 1000;
    if (argc > 1) {
        std::string_view arg = argv[1];
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), contacts);
        if (ec != std::errc() || end != arg.data() + arg.size() || contacts < 1) {
            std::fprintf(stderr, "usage: link-sync-bench [number of contacts]\n");
            return 2;
        }
    }
    tw::test::TRecordingMessages messages;
    tw::test::TCardDavTestServer server;
    if (!server.Started()) {
        std::fprintf(stderr, "Radicale did not start (is python3-radicale installed?)\n%s", server.Log().c_str());
        return 1;
    }
    std::string book;
    for (int i = 0; i < contacts; ++i) book += Card(i, 1 + i % 28);
    if (server.Request("PUT", "/alice/book/", book) != 201) {
        std::fprintf(stderr, "the address book could not be put on the server\n%s", server.Log().c_str());
        return 1;
    }
    tw::test::TTempDir data;
    tw::TCoreSession session;
    std::string error;
    if (!session.Open(TAGWACHT_RESOURCE_DIR, data.Path(), &error) || !session.Entries.LoadEntries(session.IniFiles)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tw::TLink link;
    link.Source = server.Url("/alice/book/");
    link.User = "alice";
    link.Password = "secret";
    if (tw::AddLink(session, link).Number == 0) return 1;

    std::printf("sync of a %d-contact address book on Radicale (127.0.0.1)\n", contacts);
    std::printf("%-28s %10s %9s %7s %9s\n", "", "seconds", "requests", "added", "changed");
    auto run = [&](const char* what, size_t expected_entries, int expected_changed) {
        server.ClearRequests();
        const Clock::time_point start = Clock::now();
        const tw::TSyncOutcome outcome = tw::SyncLinks(session, tw::TSyncSettings{});
        const double seconds = SecondsSince(start);
        const bool ok = outcome.Saved && outcome.Links.size() == 1 && !outcome.Links[0].Failed &&
                        session.Entries.Count() == expected_entries &&
                        static_cast<int>(outcome.Links[0].Changed.size()) == expected_changed;
        const size_t added = outcome.Links.empty() ? 0 : outcome.Links[0].Added.size();
        const size_t changed = outcome.Links.empty() ? 0 : outcome.Links[0].Changed.size();
        std::printf("%-28s %10.3f %9zu %7zu %9zu  %s\n", what, seconds, server.Requests().size(), added, changed,
                    Verdict(ok));
    };
    const size_t all = static_cast<size_t>(contacts);
    run("first sync", all, 0);
    run("second sync, nothing changed", all, 0);
    server.Request("PUT", "/alice/book/person-0.vcf", Card(0, 28));
    run("third sync, one card changed", all, 1);
    return 0;
}
