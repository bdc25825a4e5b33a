/*
 * Turns the XML text of a WebDAV multistatus answer into one TDavResponse per response element.
 * ParseMultistatus feeds the text to expat in pieces, and expat calls the reader's Start, Text and
 * End. The reader tracks the open elements by their depth to decide what each closing element
 * means. Properties are gathered per propstat and merged into the response only when that
 * propstat's status is 2xx, and each finished response is appended to the caller's vector.
 * StatusCodeOf reads the code out of the status lines found in the document.
 */
#include "core/links/webdav_xml.h"

#include <expat.h>

#include <memory>

namespace tw {
namespace {

// Expat gives a name as namespace, this separator and the local name.
constexpr char kSeparator = '\n';
// The namespaces that the namespace part of each expat name is compared against.
constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCardDav = "urn:ietf:params:xml:ns:carddav";
constexpr std::string_view kCalendarServer = "http://calendarserver.org/ns/";

// Both views point into the string they were split from, so a TName lives only as long as that
// string.
struct TName {
    std::string_view Space;
    std::string_view Local;
    bool Is(std::string_view space, std::string_view local) const { return Space == space && Local == local; }
};

// Without the separator the element has no namespace: the whole name is the local part and the
// namespace is empty.
TName SplitName(const XML_Char* name) {
    std::string_view full(name);
    size_t at = full.find(kSeparator);
    if (at == std::string_view::npos) return {{}, full};
    return {full.substr(0, at), full.substr(at + 1)};
}

// The parse state: the path of open elements, the response and propstat being read, and the
// text of the element whose text is wanted.
class TMultistatusReader {
  public:
    // The vector is not owned and must outlive the reader, which appends to it as each response
    // closes.
    explicit TMultistatusReader(std::vector<TDavResponse>* responses) : responses_(responses) {}

    void Start(const XML_Char* raw) {
        const TName name = SplitName(raw);
        // Stored with the separator even when the namespace is empty, so Parent can always split
        // at it.
        path_.emplace_back(std::string(name.Space) + kSeparator + std::string(name.Local));
        const size_t depth = path_.size();
        if (depth == 1) {
            root_ok_ = name.Is(kDav, "multistatus");
            return;
        }
        // Depth 2 is a child of the root; any other child there leaves in_response_ as it was.
        if (depth == 2 && name.Is(kDav, "response")) {
            response_ = TDavResponse{};
            in_response_ = true;
            return;
        }
        if (!in_response_) return;
        // A propstat without a status element counts as 200, so its properties are kept.
        if (depth == 3 && name.Is(kDav, "propstat")) {
            propstat_ = TDavResponse{};
            propstat_status_ = 200;
            in_propstat_ = true;
        }
        // Text is kept only inside a response. Because text_ is cleared here and after every end
        // tag, it holds only what lies between the last tag and the next one; for a leaf element
        // that is its whole text.
        collecting_ = true;
        text_.clear();
        // Depth 6 is multistatus/response/propstat/prop/resourcetype/child. The flags go to the
        // propstat, so a propstat that is not 2xx cannot set them.
        if (in_propstat_ && depth == 6 && Parent(1).Is(kDav, "resourcetype")) {
            if (name.Is(kDav, "collection")) propstat_.IsCollection = true;
            if (name.Is(kCardDav, "addressbook")) propstat_.IsAddressBook = true;
        }
    }

    void End() {
        const TName name = Parent(0);
        const size_t depth = path_.size();
        const std::string text = text_;
        // depth is taken before the pop, so it is the depth of the element now closing.
        if (in_response_ && depth == 2) {
            responses_->push_back(std::move(response_));
            in_response_ = false;
        } else if (in_response_ && depth == 3 && name.Is(kDav, "href")) {
            response_.Href = Trim(text);
        } else if (in_response_ && depth == 3 && name.Is(kDav, "status")) {
            response_.Status = StatusCodeOf(Trim(text));
        } else if (in_propstat_ && depth == 3) {
            // A property the server does not have comes with a 404 propstat; it is no value.
            if (propstat_status_ >= 200 && propstat_status_ < 300) Merge();
            in_propstat_ = false;
        } else if (in_propstat_ && depth == 4 && name.Is(kDav, "status")) {
            propstat_status_ = StatusCodeOf(Trim(text));
        } else if (in_propstat_ && depth == 5) {
            // Depth 5 is a direct child of prop, that is, one property.
            Property(name, text);
        } else if (in_propstat_ && depth == 6 && name.Is(kDav, "href")) {
            // An href at depth 6 belongs to the property that encloses it; several hrefs are all
            // kept, in order.
            const TName property = Parent(1);
            if (property.Is(kDav, "current-user-principal")) propstat_.PrincipalHrefs.push_back(Trim(text));
            if (property.Is(kCardDav, "addressbook-home-set")) propstat_.HomeSetHrefs.push_back(Trim(text));
        }
        // Popped only after the element is handled, so Parent(0) and Parent(1) above still see
        // this element and its parent.
        path_.pop_back();
        text_.clear();
    }

    // Expat may hand one element's text over in several calls, so the pieces are appended.
    void Text(const XML_Char* data, int length) {
        if (collecting_) text_.append(data, static_cast<size_t>(length));
    }

    bool RootOk() const { return root_ok_; }

  private:
    // Strips blanks, tabs and line ends at both ends; text that is all blanks gives "".
    static std::string Trim(const std::string& text) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return "";
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    // The element `up` levels above the innermost one.
    TName Parent(size_t up) const {
        // Asking beyond the root gives an empty name, which matches no Is test.
        if (path_.size() <= up) return {};
        const std::string& full = path_[path_.size() - 1 - up];
        const size_t at = full.find(kSeparator);
        return {std::string_view(full).substr(0, at), std::string_view(full).substr(at + 1)};
    }

    void Property(const TName& name, const std::string& text) {
        if (name.Is(kDav, "getetag")) propstat_.ETag = Trim(text);
        if (name.Is(kCalendarServer, "getctag")) propstat_.CTag = Trim(text);
        if (name.Is(kDav, "sync-token")) propstat_.SyncToken = Trim(text);
        if (name.Is(kDav, "displayname")) propstat_.DisplayName = Trim(text);
        // The card's text as sent: its line ends and blanks matter.
        if (name.Is(kCardDav, "address-data")) propstat_.AddressData = text;
    }

    // Flags are ORed and hrefs appended across the 2xx propstats of a response. A value that a
    // later propstat has replaces the earlier one; a value it lacks leaves the earlier one in
    // place.
    void Merge() {
        TDavResponse& r = response_;
        r.IsCollection = r.IsCollection || propstat_.IsCollection;
        r.IsAddressBook = r.IsAddressBook || propstat_.IsAddressBook;
        for (auto [to, from] : {std::pair{&r.ETag, &propstat_.ETag}, {&r.CTag, &propstat_.CTag},
                                {&r.SyncToken, &propstat_.SyncToken}, {&r.DisplayName, &propstat_.DisplayName},
                                {&r.AddressData, &propstat_.AddressData}})
            if (*from) *to = std::move(*from);
        r.PrincipalHrefs.insert(r.PrincipalHrefs.end(), propstat_.PrincipalHrefs.begin(),
                                propstat_.PrincipalHrefs.end());
        r.HomeSetHrefs.insert(r.HomeSetHrefs.end(), propstat_.HomeSetHrefs.begin(), propstat_.HomeSetHrefs.end());
    }

    std::vector<TDavResponse>* responses_;
    std::vector<std::string> path_;
    TDavResponse response_;
    TDavResponse propstat_;
    // Reset to 200 at each propstat start and overwritten by that propstat's status element.
    int propstat_status_ = 0;
    bool in_response_ = false;
    bool in_propstat_ = false;
    bool root_ok_ = false;
    bool collecting_ = false;
    std::string text_;
};

}  // namespace

bool ParseMultistatus(std::string_view xml, std::vector<TDavResponse>* responses, std::string* error) {
    // Emptied first so the vector holds only this document's responses, and none on failure.
    responses->clear();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8", kSeparator),
                                                                        &XML_ParserFree);
    if (!parser) {
        if (error) *error = "out of memory";
        return false;
    }
    TMultistatusReader reader(responses);
    XML_SetUserData(parser.get(), &reader);
    // Captureless lambdas convert to the plain function pointers expat takes; the reader comes
    // back through the user-data pointer set just above.
    XML_SetElementHandler(
        parser.get(),
        [](void* user, const XML_Char* name, const XML_Char**) { static_cast<TMultistatusReader*>(user)->Start(name); },
        [](void* user, const XML_Char*) { static_cast<TMultistatusReader*>(user)->End(); });
    XML_SetCharacterDataHandler(parser.get(), [](void* user, const XML_Char* data, int length) {
        static_cast<TMultistatusReader*>(user)->Text(data, length);
    });
    // Parsed in pieces: a length above INT_MAX never reaches the parser as one.
    constexpr size_t kPiece = 1 << 20;
    bool ok = true;
    // Example for 2.5 MiB: the pieces start at 0, 1 and 2 MiB, and only the third is passed as
    // final, since 2 MiB + 1 MiB ≥ 2.5 MiB. Empty text makes one final call with no data.
    for (size_t at = 0; ok; at += kPiece) {
        const std::string_view piece = xml.substr(std::min(at, xml.size()), kPiece);
        const bool last = at + kPiece >= xml.size();
        ok = XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), last) == XML_STATUS_OK;
        if (last) break;
    }
    if (!ok) {
        if (error)
            *error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " (line " +
                     std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")";
        // The responses appended before the error are dropped, so a failure never returns a
        // partial list.
        responses->clear();
        return false;
    }
    // Responses read under another root are dropped in the same way.
    if (!reader.RootOk()) {
        if (error) *error = "no DAV: multistatus";
        responses->clear();
        return false;
    }
    return true;
}

// For "HTTP/1.1 404 Not Found" the first blank is at 8, and the digits at 9 to 11 give 404. The
// result is 0 without a blank, with fewer than three characters after it, or with a non-digit
// among those three.
int StatusCodeOf(std::string_view status_line) {
    const size_t blank = status_line.find(' ');
    if (blank == std::string_view::npos || blank + 4 > status_line.size()) return 0;
    int code = 0;
    for (size_t i = blank + 1; i < blank + 4; ++i) {
        if (status_line[i] < '0' || status_line[i] > '9') return 0;
        code = code * 10 + (status_line[i] - '0');
    }
    return code;
}

}  // namespace tw
