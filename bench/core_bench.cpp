// Handlers read Config.ini at every click and fetch small pages synchronously, so both must
// stay cheap: one key read from a 30-line file, one page fetch on a kept-alive connection. A
// write (a marker at start-up, a setting) replaces the file in a folder as full as the program's.
// Each stands beside its baseline (Bare...): the same job done with the C library or a bare
// libcurl handle, without our parsing, locking or checks.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/configstore.h"
#include "core/serverpages.h"
#include "core/curltransports.h"
#include "platform/system/files.h"
#include "tests/support/pageserver.h"
#include "tests/support/tempdir.h"

namespace {

// 30 lines, the wanted keys last.
void writeConfig(const veloro::test::TempDir& dir) {
    std::string text = "[Config]\r\n";
    for (int i = 0; i < 26; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    text += "Display advertising=2\r\nLanguage=1\r\nTray=1\r\n";
    veloro::writeFileAtomically(dir.file("Config.ini"), text);
}

// A folder as full as the program's.
void fillProgramFolder(const veloro::test::TempDir& dir) {
    for (const char* name : {"veloro", "veloro-encipher", "Service.ini", "Language", "Skins", "Html", "Icon"})
        veloro::writeFileAtomically(dir.file(name), "x");
}

void ConfigRead(benchmark::State& state) {
    veloro::test::TempDir dir;
    writeConfig(dir);
    veloro::ConfigStore config(dir.path());
    for (auto _ : state) benchmark::DoNotOptimize(config.read("Tray"));
}
BENCHMARK(ConfigRead)->Unit(benchmark::kMicrosecond);

// The whole file read with stdio and the line found by its exact bytes.
void BareConfigRead(benchmark::State& state) {
    veloro::test::TempDir dir;
    writeConfig(dir);
    const std::string path = dir.file("Config.ini");
    for (auto _ : state) {
        char buffer[4096];
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t n = f ? std::fread(buffer, 1, sizeof buffer - 1, f) : 0;
        if (f) std::fclose(f);
        buffer[n] = '\0';
        std::string value;
        if (const char* line = std::strstr(buffer, "\nTray="))
            value.assign(line + 6, std::strcspn(line + 6, "\r\n"));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BareConfigRead)->Unit(benchmark::kMicrosecond);

void ConfigWrite(benchmark::State& state) {
    veloro::test::TempDir dir;
    fillProgramFolder(dir);
    veloro::ConfigStore config(dir.path());
    config.write("Language", "1");
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(config.write("Maximize", ++n % 2 ? "1" : "2"));
}
BENCHMARK(ConfigWrite)->Unit(benchmark::kMicrosecond);

// The same file, as durable: written whole with stdio to a temporary name, synced and renamed
// over the old one, without reading it, locking or looking for stale temporaries.
void BareConfigWrite(benchmark::State& state) {
    veloro::test::TempDir dir;
    fillProgramFolder(dir);
    const std::string path = dir.file("Config.ini"), temp = dir.file(".Config.ini.bare");
    int n = 0;
    for (auto _ : state) {
        const char* text = ++n % 2 ? "[Config]\r\nLanguage=1\r\nMaximize=1\r\n"
                                   : "[Config]\r\nLanguage=1\r\nMaximize=2\r\n";
        FILE* f = std::fopen(temp.c_str(), "wb");
        bool ok = f && std::fputs(text, f) >= 0 && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        if (f) ok = std::fclose(f) == 0 && ok;
        benchmark::DoNotOptimize(ok && std::rename(temp.c_str(), path.c_str()) == 0);
    }
}
BENCHMARK(BareConfigWrite)->Unit(benchmark::kMicrosecond);

void PageFetchKeptAlive(benchmark::State& state) {
    veloro::test::PageServer server;
    server.set("/ads/ksqd.html", "\xBF\xAA");
    veloro::ServerPages pages(server.base(), veloro::blockingTransport({3000, 8000}));
    pages.fetch("ads/ksqd.html").await_resume();  // opens the connection
    for (auto _ : state) benchmark::DoNotOptimize(pages.fetch("ads/ksqd.html").await_resume());
}
BENCHMARK(PageFetchKeptAlive)->Unit(benchmark::kMicrosecond);

size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same page on one libcurl handle with its defaults, the body kept as bytes.
void BarePageFetchKeptAlive(benchmark::State& state) {
    veloro::test::PageServer server;
    server.set("/ads/ksqd.html", "\xBF\xAA");
    const std::string url = server.base() + "ads/ksqd.html";
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    std::string body;
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);  // opens the connection
    for (auto _ : state) {
        body.clear();
        benchmark::DoNotOptimize(curl_easy_perform(curl));
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BarePageFetchKeptAlive)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
