#pragma once

#include <string>
#include <string_view>

#include "core/links/link_fetch.h"

namespace tw {

/// One answer of a WebDAV request.
struct TDavAnswer {
    std::string Error;  ///< empty when the server answered; else why not, in plain words
    long Status = 0;
    std::string StatusLine;
    std::string Body;
};

/// The HTTP requests of one sync of one CardDAV link, each on a connection of its own as every
/// network operation of the program: Basic authentication when a user name is given, the time
/// limits of the other network code, redirects followed within http and https, the window kept
/// responsive while it waits.
class TDavClient {
  public:
    TDavClient(const TSyncSettings& settings, const std::string& user, const std::string& password);

    /// Sends the request; depth < 0 sends no Depth header. An answer outside 2xx is an error:
    /// 401 (user name or password refused), 403 (refused), 404 (nothing there) and others each
    /// have their words; so do a server that cannot be reached and a TLS failure.
    TDavAnswer Request(const std::string& method, const std::string& url, int depth, const std::string& body);

    /// Requests sent so far.
    int Requests() const { return requests_; }

  private:
    TSyncSettings settings_;
    std::string user_, password_;
    int requests_ = 0;
};

/// Where an href of an answer points: an absolute address as it is, a path on the server of
/// base, anything else relative to base's folder.
std::string ResolveHref(const std::string& base, const std::string& href);

/// The href as a path, percent-decoded, without a trailing "/": two spellings of the same
/// resource compare equal.
std::string NormalHref(std::string_view href);

}  // namespace tw
