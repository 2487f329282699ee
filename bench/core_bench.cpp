// Handlers read Config.ini at every click and fetch small pages synchronously, so both must
// stay cheap: one key read from a 30-line file, one page fetch on a kept-alive connection. A
// write (a marker at start-up, a setting) replaces the file in a folder as full as the program's.
#include <benchmark/benchmark.h>

#include "core/configstore.h"
#include "core/serverpages.h"
#include "platform/system/files.h"
#include "tests/support/pageserver.h"
#include "tests/support/tempdir.h"

namespace {

void ConfigRead(benchmark::State& state) {
    veloro::test::TempDir dir;
    std::string text = "[Config]\r\n";
    for (int i = 0; i < 26; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    text += "Display advertising=2\r\nLanguage=1\r\nTray=1\r\n";  // 30 lines, the wanted keys last
    veloro::writeFileAtomically(dir.file("Config.ini"), text);
    veloro::ConfigStore config(dir.path());
    for (auto _ : state) benchmark::DoNotOptimize(config.read("Tray"));
}
BENCHMARK(ConfigRead);

void ConfigWrite(benchmark::State& state) {
    veloro::test::TempDir dir;
    for (const char* name : {"veloro", "veloro-encipher", "Service.ini", "Language", "Skins", "Html", "Icon"})
        veloro::writeFileAtomically(dir.file(name), "x");
    veloro::ConfigStore config(dir.path());
    config.write("Language", "1");
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(config.write("Maximize", ++n % 2 ? "1" : "2"));
}
BENCHMARK(ConfigWrite)->Unit(benchmark::kMicrosecond);

void PageFetchKeptAlive(benchmark::State& state) {
    veloro::test::PageServer server;
    server.set("/ads/ksqd.html", "\xBF\xAA");
    veloro::ServerPages pages(server.base(), {3000, 8000});
    pages.fetchPage("ads/ksqd.html");  // opens the connection
    for (auto _ : state) benchmark::DoNotOptimize(pages.fetchPage("ads/ksqd.html"));
}
BENCHMARK(PageFetchKeptAlive)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
