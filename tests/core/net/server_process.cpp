/*
 * Starts and stops the Python helper servers that the network tests talk to, and wraps the HTTP
 * and CardDAV ones. TServerProcess spawns a script with a port file, waits until the file names a
 * port that accepts connections, and terminates the process when destroyed. The HTTP and CardDAV
 * wrappers build the script's options from files in their own temporary folder and read its
 * request log back from there. TScopedEnv sets or clears an environment variable for one scope and
 * restores the previous state afterwards.
 */
#include "core/net/server_process.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace tw::test {
namespace {

using namespace std::chrono_literals;

// Returns true if a TCP connection to the port on loopback succeeds; the socket is closed at once
// either way.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

std::string ServerFile(const std::string& name) {
    // Scripts live under tests/servers of the source tree, whose path comes from the
    // TAGWACHT_SOURCE_DIR macro.
    return std::string(TAGWACHT_SOURCE_DIR) + "/tests/servers/" + name;
}

TServerProcess::TServerProcess(const std::string& script, const std::vector<std::string>& args) {
    std::string port_file = dir_.File("port");
    std::string log_file = dir_.File("log");
    // The -u flag keeps the script's output unbuffered so the log fills as it runs, and
    // --port-file tells the script where to write its port.
    std::vector<std::string> argv_text = {kSystemPython, "-u", ServerFile(script), "--port-file", port_file};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // posix_spawn needs non-const char pointers. They point into argv_text, which outlives the
    // spawn, and the list ends with a null pointer.
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin reads from /dev/null, while stdout and stderr both append to the log file that Log()
    // reads.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    int failed = posix_spawn(&pid_, kSystemPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn pid_ is -1, which the destructor skips.
    if (failed != 0) {
        pid_ = -1;
        return;
    }
    // Python start-up on a busy CI machine can take seconds; a minute is plenty.
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // A child that has already exited will never write its port. Reaping it here also keeps
        // the destructor from signalling a finished pid.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::string text = ReadFile(port_file);
        if (!text.empty()) {
            int port = std::atoi(text.c_str());
            // The file may be read half written, or before the socket listens, so the port counts
            // only once a connect succeeds. Otherwise the loop retries every 20 ms until the
            // deadline.
            if (port > 0 && Accepts(port)) {
                port_ = port;
                return;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
}

TServerProcess::~TServerProcess() {
    // There is no live child because the spawn failed or the child exited during start-up.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    // The script gets up to ten seconds to exit on SIGTERM. After that it is killed and waited
    // for, so no zombie is left.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
}

std::string TServerProcess::Log() const { return ReadFile(dir_.File("log")); }

TScopedEnv::TScopedEnv(const std::string& name, const char* value) : name_(name) {
    // A variable set to an empty value still counts as present and is restored as such.
    if (const char* old = std::getenv(name.c_str())) {
        had_ = true;
        old_ = old;
    }
    // A null value removes the variable for the scope.
    if (value) {
        setenv(name.c_str(), value, 1);
    } else {
        unsetenv(name.c_str());
    }
}

TScopedEnv::~TScopedEnv() {
    if (had_) {
        setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

THttpTestServer::THttpTestServer() {
    // The routes folder must exist before the server starts, because its path is passed to the
    // script.
    mkdir(dir_.File("routes").c_str(), 0700);
    process_ = std::make_unique<TServerProcess>(
        "http_server.py",
        std::vector<std::string>{"--routes", dir_.File("routes"), "--record", dir_.File("requests")});
}

std::string THttpTestServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(process_->Port());
}

void THttpTestServer::SetRoute(const std::string& path, const std::string& status, const std::string& body) {
    // The file name is the path without leading slashes and with each other slash turned into '_',
    // so "/a/b.txt" gives routes/a_b.txt.body and routes/a_b.txt.status. An empty path, or one of
    // only slashes, makes substr throw std::out_of_range.
    std::string name = path.substr(path.find_first_not_of('/'));
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    WriteFile(dir_.File("routes/" + name + ".body"), body);
    WriteFile(dir_.File("routes/" + name + ".status"), status);
}

std::string THttpTestServer::Requests() const { return ReadFile(dir_.File("requests")); }

TCardDavTestServer::TCardDavTestServer(bool tls) : scheme_(tls ? "https" : "http") {
    mkdir(dir_.File("storage").c_str(), 0700);
    // The one account matches the credentials that Request sends.
    WriteFile(dir_.File("htpasswd"), "alice:secret\n");
    std::vector<std::string> args = {"--storage", dir_.File("storage"), "--htpasswd", dir_.File("htpasswd"),
                                     "--record", dir_.File("requests")};
    if (tls) {
        // If the CA script fails, no process is started and Url then uses port 0.
        if (!RunCommand("sh '" + ServerFile("make_test_ca.sh") + "' '" + dir_.Path() + "'")) return;
        args.insert(args.end(), {"--cert", dir_.File("server.pem"), "--key", dir_.File("server.key")});
    }
    process_ = std::make_unique<TServerProcess>("carddav_server.py", args);
}

std::string TCardDavTestServer::Url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(process_ ? process_->Port() : 0) + path;
}

long TCardDavTestServer::Request(const std::string& method, const std::string& path, const std::string& body,
                                 const std::string& content_type) const {
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + content_type).c_str());
    const std::string url = Url(path);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_USERPWD, "alice:secret");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CAINFO, CaFile().c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // The write callback claims every byte and discards the reply body; with any smaller return,
    // curl would abort the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    // A body is attached only when it is non-empty, and its size is set explicitly instead of
    // being taken from a terminating zero.
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    long status = 0;
    // Returns the HTTP status, or 0 when curl cannot start or the transfer fails.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

std::vector<std::string> TCardDavTestServer::Requests() const {
    std::vector<std::string> lines;
    const std::string text = ReadFile(dir_.File("requests"));
    size_t start = 0;
    // Only newline-terminated lines are returned, and text after the last newline is dropped, so
    // "a\nb" gives just "a".
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Deleting the log lets a test look only at requests made after this call.
void TCardDavTestServer::ClearRequests() const { unlink(dir_.File("requests").c_str()); }

// True only when the shell ran and the command exited with status 0.
bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace tw::test
