/*
 * Wraps one libcurl easy handle with the options every transfer shares and with callbacks that
 * collect a reply. The constructor sets the options, CollectReply points the write and header
 * callbacks at a TCurlReply, and Perform runs the transfer and turns a failure into text.
 */
#include "core/net/curl_handle.h"

#include <mutex>

#include "core/net/indy_engine.h"
#include "core/text/messages.h"

namespace tw::net {
namespace {

// libcurl calls this while the transfer runs; returning 0 lets the transfer go on.
int KeepResponsive(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Messages().ProcessMessages();
    return 0;
}

// Returning fewer bytes than offered makes libcurl stop with a write error; TooLarge tells the
// caller that the size limit, not the network, caused the stop.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<TCurlReply*>(user);
    const size_t n = size * count;
    if (reply->Body.size() + n > reply->MaxBody) {
        reply->TooLarge = true;
        return 0;
    }
    reply->Body.append(data, n);
    return n;
}

// Called once per header line. Each line starting with HTTP/ overwrites the one before, so after
// an interim answer the final status line remains, with its line end cut off.
size_t KeepStatusLine(char* data, size_t size, size_t count, void* user) {
    std::string_view line(data, size * count);
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        static_cast<TCurlReply*>(user)->StatusLine = line;
    }
    return size * count;
}

}  // namespace

TCurlHandle::TCurlHandle(int connect_ms, int total_ms, const std::string& ca_file) {
    static std::once_flag global_init;
    // call_once runs the global initialisation a single time, even when handles are made on
    // several threads.
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    // Without a handle no option is set, and Valid reports false.
    if (!curl_) return;
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy turns off the proxy variables of the environment as well.
    curl_easy_setopt(curl_, CURLOPT_PROXY, "");
    curl_easy_setopt(curl_, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_ms));
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(total_ms));
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, ca_file.c_str());
    // libcurl calls the progress function only while NOPROGRESS is off.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, KeepResponsive);
}

TCurlHandle::~TCurlHandle() {
    if (curl_) curl_easy_cleanup(curl_);
}

std::string TCurlHandle::Perform() {
    // Cleared so that a message left from an earlier Perform is not returned.
    error_[0] = '\0';
    code_ = curl_easy_perform(curl_);
    if (code_ == CURLE_OK) return "";
    if (error_[0] != '\0') return error_;
    const char* text = curl_easy_strerror(code_);
    return text && *text ? text : kUnknownError;
}

void CollectReply(TCurlHandle& handle, TCurlReply* reply) {
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, reply);
    curl_easy_setopt(handle.get(), CURLOPT_HEADERFUNCTION, KeepStatusLine);
    curl_easy_setopt(handle.get(), CURLOPT_HEADERDATA, reply);
}

}  // namespace tw::net
