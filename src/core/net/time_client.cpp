/*
 * Sets the system clock from a Time Protocol server. SyncTime clears the refusal flag and turns
 * any exception into an error text. SyncTimeChecked splits host and port, opens a socket with
 * Connect, and reads four big-endian bytes with ReadTime. It then adds half the measured read
 * time, converts to Unix and local time, and hands both to clock_setter_. Every wait goes through
 * WaitFor, which runs pending window messages between short poll slices so the windows stay live
 * during network waits. Each step reports failure as a non-empty text; an empty text means
 * success.
 */
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>

#include "core/net/indy_engine.h"
#include "core/text/messages.h"

namespace tw {
namespace {

using TSteady = std::chrono::steady_clock;
using TSteadyNow = std::function<TSteady::time_point()>;

// Seconds from 1900-01-01 (the Time Protocol's epoch) to 1970-01-01 (the system's).
constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800;
// Waits are cut into slices so that window messages can run in between.
constexpr int kSliceMs = 50;

// Owns one socket descriptor and closes it on scope exit, so every early return in Connect and
// SyncTimeChecked releases the socket.
class TSocket {
  public:
    ~TSocket() {
        if (fd_ >= 0) close(fd_);
    }
    // -1 means no descriptor; Connect moves a connected one in by swapping.
    int fd_ = -1;
};

int RemainingMs(TSteady::time_point deadline, const TSteadyNow& now) {
    // Rounded up, so that a wait never ends before its deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
    // A deadline already passed yields 0, which WaitFor treats as a time-out.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the event until the deadline on that clock; false on time-out, with errno set on a
// poll failure.
bool WaitFor(int fd, short events, TSteady::time_point deadline, const TSteadyNow& now) {
    while (true) {
        // Example: with 120 ms left the polls last 50, 50 and 20 ms, with window messages handled
        // after each empty slice.
        int left = RemainingMs(deadline, now);
        if (left == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd item{fd, events, 0};
        int ready = poll(&item, 1, std::min(left, kSliceMs));
        if (ready > 0) return true;
        // An interrupted poll (EINTR) just starts the next slice.
        if (ready < 0 && errno != EINTR) return false;
        Messages().ProcessMessages();
    }
}

std::string Connect(const std::string& host, int port, int connect_ms, TSocket& socket_out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (status != 0) return "Cannot resolve \"" + host + "\": " + gai_strerror(status);
    std::string error = kUnknownError;
    // The connect always uses the real steady clock; only the read in SyncTimeChecked can use the
    // replaceable one.
    const TSteadyNow now = [] { return TSteady::now(); };
    // One deadline covers all resolved addresses, so a slow first address uses up the time left
    // for the later ones.
    auto deadline = now() + std::chrono::milliseconds(connect_ms);
    // Each address is tried in turn; only the last failure's text is returned, and kUnknownError
    // remains when the list is empty.
    for (addrinfo* a = found; a; a = a->ai_next) {
        TSocket candidate;
        // The socket is non-blocking, so connect returns at once and the wait can be cut into
        // slices.
        candidate.fd_ = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (candidate.fd_ < 0) {
            error = std::string("Socket Error: ") + std::strerror(errno);
            continue;
        }
        if (connect(candidate.fd_, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                error = std::string("Socket Error: ") + std::strerror(errno);
                continue;
            }
            // A writable socket only means the attempt finished; SO_ERROR below tells whether it
            // succeeded.
            if (!WaitFor(candidate.fd_, POLLOUT, deadline, now)) {
                error = errno == ETIMEDOUT ? "Connect timed out."
                                           : std::string("Socket Error: ") + std::strerror(errno);
                continue;
            }
            int so_error = 0;
            socklen_t length = sizeof so_error;
            getsockopt(candidate.fd_, SOL_SOCKET, SO_ERROR, &so_error, &length);
            if (so_error != 0) {
                error = std::string("Socket Error: ") + std::strerror(so_error);
                continue;
            }
        }
        // The swap hands the socket to the caller; whatever socket_out held moves into candidate
        // and is closed with it.
        std::swap(socket_out.fd_, candidate.fd_);
        freeaddrinfo(found);
        return "";
    }
    freeaddrinfo(found);
    return error;
}

// Reads the server's 4 bytes; elapsed_ms is the time the read took on that clock.
std::string ReadTime(int fd, int read_ms, const TSteadyNow& now, std::uint32_t* value,
                     long long* elapsed_ms) {
    unsigned char bytes[4];
    size_t got = 0;
    auto start = now();
    auto deadline = start + std::chrono::milliseconds(read_ms);
    // recv may return fewer than four bytes, so the loop keeps reading until all four have
    // arrived.
    while (got < sizeof bytes) {
        if (!WaitFor(fd, POLLIN, deadline, now)) {
            return errno == ETIMEDOUT ? "Read timed out."
                                      : std::string("Socket Error: ") + std::strerror(errno);
        }
        ssize_t n = recv(fd, bytes + got, sizeof bytes - got, 0);
        if (n == 0) return "Connection Closed Gracefully.";
        if (n < 0) {
            // EAGAIN after a ready poll is not an error; the loop waits again.
            if (errno == EINTR || errno == EAGAIN) continue;
            return std::string("Socket Error: ") + std::strerror(errno);
        }
        got += static_cast<size_t>(n);
    }
    *elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now() - start).count();
    *value = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
             static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    return "";
}

}  // namespace

std::string TIndyEngine::SyncTime(const std::string& server) {
    clock_refused_ = false;
    try {
        return SyncTimeChecked(server);
    } catch (const std::exception& e) {
        // An exception with an empty message still yields a non-empty text, so callers never
        // mistake it for success.
        return *e.what() ? e.what() : kUnknownError;
    } catch (...) {
        return kUnknownError;
    }
}

std::string TIndyEngine::SyncTimeChecked(const std::string& server) {
    // Host is the text before the first colon; port defaults to 37. Example: "host:1037" gives
    // port 1037. "host:abc" keeps 37, and "host:70000" is refused below.
    size_t colon = server.find(':');
    std::string host = server.substr(0, colon);
    int port = 37;
    if (colon != std::string::npos) {
        std::string_view rest = std::string_view(server).substr(colon + 1);
        int parsed = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), parsed);
        if (ec == std::errc() && end == rest.data() + rest.size() && parsed != -1) port = parsed;
    }
    if (port < 0 || port > 65535) return "Invalid port " + std::to_string(port);

    TSocket socket;
    std::string error = Connect(host, port, timeouts_.ConnectMs, socket);
    if (!error.empty()) return error;
    std::uint32_t value = 0;
    long long elapsed_ms = 0;
    // steady_now_ can replace the clock for the read and its elapsed time; without it the real
    // steady clock is used.
    const TSteadyNow now = steady_now_ ? steady_now_ : [] { return TSteady::now(); };
    error = ReadTime(socket.fd_, timeouts_.TimeReadMs, now, &value, &elapsed_ms);
    if (!error.empty()) return error;
    if (value == 0) return "The time server sent no time";

    // The answer is taken to have travelled for half the measured time; only whole seconds of
    // that count.
    std::uint64_t seconds = value + static_cast<std::uint64_t>(elapsed_ms / 2) / 1000;
    // Example: value 3900000000 with 3000 ms elapsed adds 1500 ms, which counts as 1 s. With 1999
    // ms elapsed, the 999 ms half adds nothing.
    if (seconds > 0xFFFFFFFFull) return "The time is out of range";
    std::time_t unix_seconds =
        static_cast<std::time_t>(static_cast<std::int64_t>(seconds) - kSecondsFrom1900To1970);
    std::tm local{};
    if (!localtime_r(&unix_seconds, &local)) return "The local time zone cannot be read";
    // tm_year counts from 1900 and tm_mon from 0; a leap second (tm_sec 60) is clamped to 59
    // below.
    auto date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    auto time = EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
    if (!date || !time) return "The time is out of range";
    if (!clock_setter_) {
        clock_refused_ = true;
        return "Setting the clock is not available";
    }
    // The setter gets the same instant both as Unix seconds and as the local date plus time; a
    // non-empty reply marks the clock as refused.
    error = clock_setter_->Set(unix_seconds, *date + *time);
    clock_refused_ = !error.empty();
    return error;
}

}  // namespace tw
