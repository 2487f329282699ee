// veloro-demo-server: a small web server for the bundled demo service.
//
//   veloro-demo-server [--port N] [--root DIR] [--repository DIR] [--delay-ms N] [--log-arrival]
//   veloro-demo-server --help | --version
//
// Serves the files under DIR (default: "demo/site", relative to the current
// directory) on http://127.0.0.1:N/ (default port 8731), loopback only.
// In every text file (.html .htm .css .js .txt) the placeholder {{BASE}} is
// replaced by the server's own base address, e.g. "http://127.0.0.1:8731/",
// so the pages link to each other correctly on whatever port the server runs.
// Nothing else in a file is changed: the "ads/" pages are raw GBK bytes and
// stay exactly as they are on disk apart from that placeholder. A text file over
// 4 MiB goes out unchanged; files are read a piece at a time as the answer goes out.
//
// With --repository, the files of an apt repository folder (scripts/repo) are
// served unchanged under "repo/", so that an installed package can upgrade
// itself from the demo service.
//
// With --delay-ms, every answer is held that long after its request arrived: a slow
// server, as the shell meets one on a poor line (only that connection waits).
//
// Each request is logged to stdout on one line: METHOD PATH STATUS BYTES; with
// --log-arrival the line ends with arrived=SECONDS, the request's arrival on the
// system's monotonic clock (CLOCK_MONOTONIC), which other programs can compare with
// their own.
// SIGINT or SIGTERM stops the server cleanly.

#include <httplib.h>

#include "limitedserver.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/system/commandline.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int defaultPort = 8731;
constexpr const char *defaultRoot = "demo/site";
constexpr const char *listenHost = "127.0.0.1";
constexpr std::string_view basePlaceholder = "{{BASE}}";

struct FileType {
    std::string_view extension;
    std::string_view contentType;
    bool text; // text files get {{BASE}} replaced
};

// The pages declare their own charset (the "ads/" pages are GBK and declare
// nothing), so no charset parameter is sent for any type.
constexpr FileType fileTypes[] = {
    {".html", "text/html", true},
    {".htm", "text/html", true},
    {".css", "text/css", true},
    {".js", "text/javascript", true},
    {".txt", "text/plain", true},
    {".json", "application/json", false},
    {".svg", "image/svg+xml", false},
    {".webm", "video/webm", false},
    {".mp4", "video/mp4", false},
    {".png", "image/png", false},
    {".jpg", "image/jpeg", false},
    {".jpeg", "image/jpeg", false},
    {".gif", "image/gif", false},
    {".ico", "image/x-icon", false},
    {".woff2", "font/woff2", false},
};

const FileType *typeFor(const fs::path &file)
{
    std::string extension = file.extension().string();
    for (char &c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const FileType &type : fileTypes)
        if (type.extension == extension)
            return &type;
    return nullptr;
}

void usage(std::ostream &out)
{
    out << "usage: veloro-demo-server [--port N] [--root DIR] [--repository DIR] [--delay-ms N] [--log-arrival]\n"
           "  --port N    port to listen on at 127.0.0.1 (default "
        << defaultPort
        << ")\n"
           "  --root DIR  folder to serve (default \""
        << defaultRoot << "\", relative to the current directory)\n"
           "  --repository DIR  an apt repository folder to serve under repo/\n"
           "  --delay-ms N  hold every answer N milliseconds (0-60000) after its request arrived\n"
           "  --log-arrival  end each log line with arrived=SECONDS (CLOCK_MONOTONIC)\n"
           "  --help      show this text and end\n"
           "  --version   show the version and end\n";
}

[[noreturn]] void badUsage(const std::string &message)
{
    std::cerr << "veloro-demo-server: " << message << "\n";
    usage(std::cerr);
    std::exit(2);
}

std::optional<int> parseMilliseconds(const std::string &text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text);
    return value <= 60000 ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> parsePort(const std::string &text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

bool readWholeFile(const fs::path &file, std::string &content)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void replaceAll(std::string &text, std::string_view from, std::string_view to)
{
    std::string::size_type at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// True when `inner` is `outer` or lies below it; both must be canonical.
bool isWithin(const fs::path &inner, const fs::path &outer)
{
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end())
            break; // trailing separator of the root
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

enum class Lookup { Found, NotFound, Forbidden, AddSlash };

// Maps a request path onto a regular file below `root`. Any ".." segment,
// backslash or NUL byte is refused outright; whatever remains is resolved to
// its canonical form (following symbolic links) and must still lie below root.
Lookup lookup(const fs::path &root, const std::string &requestPath, fs::path &file)
{
    if (requestPath.empty() || requestPath.front() != '/')
        return Lookup::Forbidden;
    if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos)
        return Lookup::Forbidden;

    std::string relative;
    std::string_view rest(requestPath);
    while (!rest.empty()) {
        std::string_view::size_type slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..")
            return Lookup::Forbidden;
        if (!relative.empty())
            relative += '/';
        relative += segment;
    }

    std::error_code error;
    fs::path candidate = fs::canonical(root / relative, error);
    if (error)
        return Lookup::NotFound;
    if (!isWithin(candidate, root))
        return Lookup::Forbidden;

    if (fs::is_directory(candidate, error)) {
        if (requestPath.back() != '/')
            return Lookup::AddSlash;
        candidate = fs::canonical(candidate / "index.html", error);
        if (error)
            return Lookup::NotFound;
        if (!isWithin(candidate, root))
            return Lookup::Forbidden;
    }
    if (!fs::is_regular_file(candidate, error))
        return Lookup::NotFound;
    file = candidate;
    return Lookup::Found;
}

std::string printable(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

std::string errorPage(int status)
{
    const char *reason = status == 403   ? "Forbidden"
                         : status == 404 ? "Not Found"
                         : status == 400 ? "Bad Request"
                         : status == 431 ? "Request Header Fields Too Large"
                                         : "Error";
    std::string title = std::to_string(status) + " " + reason;
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"background:#111;color:#ccc;font-family:sans-serif\">"
           "<h1>" +
           title + "</h1></body></html>\n";
}

constexpr std::size_t maxRanges = 16;

// A text file up to this size has {{BASE}} replaced in memory; a larger one goes out as it is.
constexpr std::uintmax_t maxTextInMemory = 4 * 1024 * 1024;

// A file being sent, read a piece at a time as the answer goes out: a client that reads slowly,
// or not at all, holds one piece of memory, never the file.
struct OpenFile {
    static std::shared_ptr<OpenFile> open(const fs::path &file)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        return fd < 0 ? nullptr : std::make_shared<OpenFile>(fd);
    }
    explicit OpenFile(int fd) : fd(fd), piece(64 * 1024) {}
    ~OpenFile() { close(fd); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int fd;
    std::vector<char> piece;
};

// Many ranges in one request, or ranges that add up to more than the file (overlapping ones),
// get the whole file, as the common web servers answer them: never an answer many times the
// file's size.
bool rangesWorthServing(const httplib::Ranges &ranges, std::size_t size)
{
    if (ranges.size() > maxRanges)
        return false;
    std::size_t total = 0;
    for (const auto &[first, last] : ranges) {
        std::size_t length = size;
        if (first < 0 && last >= 0)
            length = std::min(static_cast<std::size_t>(last), size);
        else if (first >= 0 && last < 0)
            length = static_cast<std::size_t>(first) < size ? size - static_cast<std::size_t>(first) : 0;
        else if (first >= 0 && last >= first)
            length = static_cast<std::size_t>(last - first) + 1;
        total += std::min(length, size);
    }
    return total <= size;
}

} // namespace

int main(int argc, char **argv)
{
    int port = defaultPort;
    std::string rootArgument = defaultRoot;
    std::string repositoryArgument;
    int delayMs = 0;
    bool logArrival = false;

    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasValue = false;
        if (auto eq = argument.find('='); argument.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = argument.substr(eq + 1);
            argument = argument.substr(0, eq);
            hasValue = true;
        }
        if (argument == "--help" || argument == "-h") {
            usage(std::cout);
            return 0;
        }
        if (argument == "--version" && !hasValue)
            return veloro::cli::answer(veloro::cli::Standard::Version, "veloro-demo-server", {});
        if (argument == "--log-arrival" && !hasValue) {
            logArrival = true;
            continue;
        }
        if (argument != "--port" && argument != "--root" && argument != "--repository" && argument != "--delay-ms")
            badUsage("unknown argument: " + std::string(argv[i]));
        if (!hasValue) {
            if (i + 1 >= argc)
                badUsage(argument + " needs a value");
            value = argv[++i];
        }
        if (argument == "--port") {
            std::optional<int> parsed = parsePort(value);
            if (!parsed)
                badUsage("not a port number (1-65535): " + value);
            port = *parsed;
        } else if (argument == "--delay-ms") {
            std::optional<int> parsed = parseMilliseconds(value);
            if (!parsed)
                badUsage("not a number of milliseconds (0-60000): " + value);
            delayMs = *parsed;
        } else {
            if (value.empty())
                badUsage(argument + " needs a folder");
            (argument == "--root" ? rootArgument : repositoryArgument) = value;
        }
    }

    std::error_code error;
    const fs::path root = fs::canonical(rootArgument, error);
    if (error || !fs::is_directory(root))
        badUsage("not a folder: " + rootArgument);
    fs::path repository;
    if (!repositoryArgument.empty()) {
        repository = fs::canonical(repositoryArgument, error);
        if (error || !fs::is_directory(repository))
            badUsage("not a folder: " + repositoryArgument);
    }
    const std::string repositoryPrefix = "/repo/";

    const std::string base = "http://" + std::string(listenHost) + ":" + std::to_string(port) + "/";

    // Signals are taken by a thread of their own (see below); block them
    // before any other thread exists so that every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    demo::LimitedServer server;
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_payload_max_length(64 * 1024);
    // Headers and body go out in separate writes; without this each small page waits for
    // the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let a second
    // demo server quietly share the port with a running one; allow only a
    // quick restart on the same port.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // A request is read, routed and logged on one worker thread.
    static thread_local timespec arrived{};
    server.set_pre_routing_handler([&](const httplib::Request &request, httplib::Response &response) {
        clock_gettime(CLOCK_MONOTONIC, &arrived);
        if (request.headers.size() > server.limits().headerCount) {
            response.status = 431;
            response.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        return httplib::Server::HandlerResponse::Unhandled;
    });

    std::mutex logMutex;
    server.set_logger([&](const httplib::Request &request, const httplib::Response &response) {
        std::lock_guard<std::mutex> lock(logMutex);
        std::printf("%s %s %d %zu", printable(request.method).c_str(), printable(request.path).c_str(),
                    response.status, response.body.empty() ? response.content_length_ : response.body.size());
        if (logArrival)
            std::printf(" arrived=%lld.%06ld", static_cast<long long>(arrived.tv_sec), arrived.tv_nsec / 1000);
        std::printf("\n");
        std::fflush(stdout);
    });

    server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        if (response.body.empty())
            response.set_content(errorPage(response.status), "text/html");
    });

    server.Get(".*", [&](const httplib::Request &request, httplib::Response &response) {
        // The server sends no validators, so an If-Range never matches: the whole file, not a
        // piece of a newer one to append to a stale partial download (apt resumes that way).
        if (request.has_header("If-Range"))
            const_cast<httplib::Request &>(request).ranges.clear();
        fs::path file;
        const bool inRepository =
            !repository.empty() && request.path.rfind(repositoryPrefix, 0) == 0;
        const Lookup found = inRepository
                                 ? lookup(repository, request.path.substr(repositoryPrefix.size() - 1), file)
                                 : lookup(root, request.path, file);
        switch (found) {
        case Lookup::Forbidden:
            response.status = 403;
            return;
        case Lookup::NotFound:
            response.status = 404;
            return;
        case Lookup::AddSlash: {
            std::string location = request.path + "/";
            if (request.target.find('?') != std::string::npos)
                location += request.target.substr(request.target.find('?'));
            response.set_redirect(location, 301);
            return;
        }
        case Lookup::Found:
            break;
        }

        // The repository's files are signed: served byte for byte.
        const FileType *type = inRepository ? nullptr : typeFor(file);
        const std::string contentType = type ? std::string(type->contentType) : "application/octet-stream";
        // The "ads/" pages are switches that the shell polls: never cache.
        response.set_header("Cache-Control", "no-cache");
        std::error_code sizeError;
        const std::uintmax_t size = fs::file_size(file, sizeError);
        if (sizeError) {
            response.status = 403;
            return;
        }
        if (type && type->text && size <= maxTextInMemory) {
            std::string content;
            if (!readWholeFile(file, content)) {
                response.status = 403;
                return;
            }
            if (!rangesWorthServing(request.ranges, content.size()))
                const_cast<httplib::Request &>(request).ranges.clear();
            replaceAll(content, basePlaceholder, base);
            response.set_content(std::move(content), contentType);
            return;
        }
        auto opened = OpenFile::open(file);
        if (!opened) {
            response.status = 403;
            return;
        }
        if (!rangesWorthServing(request.ranges, size))
            const_cast<httplib::Request &>(request).ranges.clear();
        response.set_content_provider(size, contentType, [opened](size_t offset, size_t length, httplib::DataSink &sink) {
            const ssize_t got = pread(opened->fd, opened->piece.data(), std::min(length, opened->piece.size()),
                                      static_cast<off_t>(offset));
            // A file that shrank while it was sent: the answer ends short, with its connection.
            return got > 0 && sink.write(opened->piece.data(), static_cast<size_t>(got));
        });
    });

    if (!server.bindWithFullQueue(listenHost, port)) {
        std::cerr << "veloro-demo-server: cannot listen on " << listenHost << ":" << port << "\n";
        return 1;
    }

    std::atomic<bool> signalled{false};
    std::atomic<bool> finished{false};
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (finished)
            return;
        signalled = true;
        // listen_after_bind() may not have started yet; stop() only takes
        // effect on a running server, so wait for it to be running.
        while (!finished && !server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (finished)
            return;
        server.stop();
        // stop() closes the listening socket at once, but the library then
        // waits for idle keep-alive connections to time out. Give requests in
        // progress a moment to finish, then leave without waiting for those.
        for (int i = 0; i < 100 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!finished) {
            std::lock_guard<std::mutex> lock(logMutex);
            std::printf("veloro-demo-server: stopped\n");
            std::fflush(stdout);
            std::_Exit(0);
        }
    });

    std::printf("veloro-demo-server: serving %s at %s\n", root.string().c_str(), base.c_str());
    if (!repository.empty())
        std::printf("veloro-demo-server: serving the repository %s at %srepo/\n", repository.string().c_str(),
                    base.c_str());
    std::fflush(stdout);

    bool listened = server.listen_after_bind();
    finished = true;
    if (!signalled)
        kill(getpid(), SIGTERM); // wake the signal thread; the signal stays blocked
    signalWaiter.join();

    if (signalled) {
        std::printf("veloro-demo-server: stopped\n");
        std::fflush(stdout);
        return 0;
    }
    if (!listened)
        std::cerr << "veloro-demo-server: the server stopped unexpectedly\n";
    return listened ? 0 : 1;
}
