#include <exception>
#include <string>

#include "core/net/curl_handle.h"
#include "core/net/indy_engine.h"
#include "core/text/files.h"

namespace tw {
namespace {

// Far above anything the program fetches; a server that sends more is not the one we expect.
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

// Lines split at LF (a CR before it stays), each written with CR LF; a non-empty tail after
// the last LF is a line too.
std::string WithCrLfLines(std::string_view body) {
    std::string out;
    out.reserve(body.size() + body.size() / 16 + 2);
    size_t start = 0;
    for (size_t lf = body.find('\n'); lf != std::string_view::npos; lf = body.find('\n', start)) {
        out.append(body.substr(start, lf - start));
        out += "\r\n";
        start = lf + 1;
    }
    if (start < body.size()) {
        out.append(body.substr(start));
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string TIndyEngine::Download(const std::string& url, const std::string& file_name) {
    try {
        return DownloadChecked(url, file_name);
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : kUnknownError;
    } catch (...) {
        return kUnknownError;
    }
}

std::string TIndyEngine::DownloadChecked(const std::string& url, const std::string& file_name) {
    net::TCurlHandle handle(timeouts_.ConnectMs, timeouts_.DownloadMs, ca_file_);
    if (!handle.Valid()) return kUnknownError;
    CURL* curl = handle.get();
    net::TCurlReply reply(kMaxBodyBytes);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    net::CollectReply(handle, &reply);

    std::string error = handle.Perform();
    if (reply.TooLarge) return "The answer is too large";
    if (!error.empty()) return error;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return reply.StatusLine.empty() ? kUnknownError : reply.StatusLine;

    if (!WriteFileAtomically(file_name, WithCrLfLines(reply.Body), nullptr)) return kDownloadWriteError;
    return "";
}

}  // namespace tw
