// The answers of CardDAV servers and calendar files: a WebDAV multistatus read with libexpat, and
// an iCalendar file read and imported. Input: one byte that picks which, then the text.

#include "core/importexport/ical_import.h"
#include "core/links/dav_client.h"
#include "core/links/webdav_xml.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    if (size == 0) return 0;
    SetUpCore();
    std::string_view text = AsText(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::vector<TDavResponse> responses;
        std::string error;
        ParseMultistatus(text, &responses, &error);
        for (const TDavResponse& response : responses) {
            NormalHref(response.Href);
            ResolveHref("https://dav.example.org/a/b/", response.Href);
        }
        return 0;
    }
    for (const TICalEvent& event : ReadICalEvents(text)) {
        std::string reason;
        EntryFromEvent(event, &reason);
    }
    TFreshSession fresh;
    ImportICalendar(fresh.Session(), WriteInput("import.ics", text));
    LoadAgain(fresh.Session());
    return 0;
}
