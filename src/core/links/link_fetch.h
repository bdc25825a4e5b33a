#pragma once

#include <string>

#include "core/links/link_state.h"
#include "core/links/links.h"
#include "core/net/indy_engine.h"

namespace tw {

/// How a sync reaches CardDAV servers.
struct TSyncSettings {
    TNetTimeouts Timeouts;  ///< ConnectMs for each connection, DownloadMs for each request
    std::string CaFile;     ///< the CA certificates TLS trusts; empty for the system's store
};

/// Reads what a link's address book holds now, reading again only what changed since the state
/// (a CardDAV address book whose change tag is the one remembered costs one request). Changes
/// nothing. A source that cannot be reached, read or is refused gives a failed snapshot that
/// says why in plain words (language texts).
TLinkSnapshot FetchLink(const TLink& link, const TLinkState& state, const TSyncSettings& settings);

/// The same for a folder of .vcf files (one item per file, its tag the file's size and change
/// time) and for one .vcf file.
TLinkSnapshot FetchFolder(const std::string& folder, const TLinkState& state);
TLinkSnapshot FetchFile(const std::string& file, const TLinkState& state);

/// The same for a CardDAV address book or address-book home (carddav_fetch.cpp).
TLinkSnapshot FetchCardDav(const TLink& link, const TLinkState& state, const TSyncSettings& settings);

}  // namespace tw
