/*
 * Sends one WebDAV request per call through libcurl and turns transport failures and statuses
 * outside 200–299 into a localised error in TDavAnswer. Each request opens its own curl handle and
 * adds one to requests_. ResolveHref and NormalHref turn hrefs from multistatus answers into full
 * addresses and into comparable paths.
 */
#include "core/links/dav_client.h"

#include <memory>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/curl_handle.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Far above the answer about a few hundred cards with their photos, which is all one request
// asks for.
constexpr size_t kMaxBodyBytes = 256u << 20;

// These TLS failures get their own message, separate from an unreachable server.
bool IsTlsFailure(CURLcode code) {
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED: return true;
    default: return false;
    }
}

// "scheme://host[:port]" of an address.
std::string Origin(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

}  // namespace

TDavClient::TDavClient(const TSyncSettings& settings, const std::string& user, const std::string& password)
    : settings_(settings), user_(user), password_(password) {}

TDavAnswer TDavClient::Request(const std::string& method, const std::string& url, int depth,
                               const std::string& body) {
    TDavAnswer answer;
    ++requests_;
    // Timeouts and the CA file come from the settings, applied to a new handle for every request.
    net::TCurlHandle handle(settings_.Timeouts.ConnectMs, settings_.Timeouts.DownloadMs, settings_.CaFile);
    if (!handle.Valid()) {
        answer.Error = Format(GetText(kTextSyncUnreachable), {std::string(kUnknownError)});
        return answer;
    }
    CURL* curl = handle.get();
    net::TCurlReply reply(kMaxBodyBytes);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Limits both the first request and any redirect to http and https.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A collection named without its final "/" is often redirected to it; the method and the
    // body go along, the credentials only to the same host.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // The body string stays alive until Perform has returned, as libcurl reads it during the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tagwacht");
    // An empty string lets libcurl offer every encoding it supports and decode the answer.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (!user_.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    // curl_slist_append returns the list's new head, which goes straight back into the unique_ptr
    // that frees it.
    auto add_header = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
    add_header("Content-Type: application/xml; charset=utf-8");
    // A negative depth sends no Depth header.
    if (depth >= 0) add_header("Depth: " + std::to_string(depth));
    // No "Expect: 100-continue" wait before a large body.
    add_header("Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    net::CollectReply(handle, &reply);

    const std::string error = handle.Perform();
    // Checked before the transfer error, since the size cap also ends the transfer with an error.
    if (reply.TooLarge) {
        answer.Error = Format(GetText(kTextSyncBadAnswer), {std::string("the answer is too large")});
        return answer;
    }
    if (!error.empty()) {
        answer.Error = Format(GetText(IsTlsFailure(handle.Code()) ? kTextSyncTls : kTextSyncUnreachable), {error});
        return answer;
    }
    // The status is read only once the transfer succeeded.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
    answer.StatusLine = reply.StatusLine;
    answer.Body = std::move(reply.Body);
    if (answer.Status >= 200 && answer.Status <= 299) return answer;
    const std::string status = reply.StatusLine.empty() ? std::to_string(answer.Status) : reply.StatusLine;
    // 401, 403 and 404 get their own texts; any other failing status gets the general server
    // error.
    const int text = answer.Status == 401   ? kTextSyncRefused
                     : answer.Status == 403 ? kTextSyncForbidden
                     : answer.Status == 404 ? kTextSyncNotFound
                                            : kTextSyncServerError;
    answer.Error = Format(GetText(text), {status});
    return answer;
}

std::string ResolveHref(const std::string& base, const std::string& href) {
    const std::string lower = LowerAscii(href.substr(0, 8));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return href;
    if (!href.empty() && href[0] == '/') return Origin(base) + href;
    const size_t slash = base.rfind('/');
    return (slash == std::string::npos ? base + "/" : base.substr(0, slash + 1)) + href;
}

std::string NormalHref(std::string_view href) {
    const std::string lower = LowerAscii(href.substr(0, 8));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        const size_t path = href.find('/', href.find("://") + 3);
        href = path == std::string_view::npos ? std::string_view("/") : href.substr(path);
    }
    std::string path = PercentDecode(href);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace tw
