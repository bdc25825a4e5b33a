#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/// One <response> of a WebDAV multistatus answer (RFC 4918), with the properties a CardDAV sync
/// reads (RFC 6352, RFC 6578 and the CalendarServer change tag). Only properties of a propstat
/// whose status is 2xx are taken.
struct TDavResponse {
    std::string Href;  ///< as the server wrote it
    int Status = 0;    ///< the response's own <status> (a multiget's 404), 0 when it has none
    bool IsCollection = false;
    bool IsAddressBook = false;
    std::optional<std::string> ETag;
    std::optional<std::string> CTag;
    std::optional<std::string> SyncToken;
    std::optional<std::string> DisplayName;
    std::optional<std::string> AddressData;  ///< the vCard text of a multiget
    std::vector<std::string> PrincipalHrefs;  ///< current-user-principal
    std::vector<std::string> HomeSetHrefs;    ///< addressbook-home-set
};

/// Reads a multistatus document with a real XML parser (libexpat, namespaces resolved, no
/// external entities). False with the parser's words (and the line) when the text is no
/// well-formed XML or its root is no DAV: multistatus.
bool ParseMultistatus(std::string_view xml, std::vector<TDavResponse>* responses, std::string* error);

/// The status code of an HTTP status line ("HTTP/1.1 404 Not Found" gives 404); 0 for none.
int StatusCodeOf(std::string_view status_line);

}  // namespace tw
