// Main-thread cost of one save into a 4 KB file, against a plain fwrite of the same JSON
// (no fsync), and what a durable write costs when the caller waits for it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "kit/save/save_store.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps benchmarks running at the same time apart, and the name keeps the cases of
// one process apart. Removing the folder first clears leftovers if an id comes round again.
fs::path benchDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// About 4 KB of JSON once stored: 60 keys of short strings.
void fillTo4Kb(kit::SaveStore& store, const kit::SaveSettings& s) {
    // The values alone make 60 * 40 = 2400 bytes; key names and the JSON around them supply the
    // rest.
    for (int i = 0; i < 60; ++i) store.save("key" + std::to_string(i), std::string(40, 'a' + i % 26), s);
    // Finishes the filling here, so its writes do not run on into the caller's timed loop.
    store.flush();
}

void BM_SaveIntInto4KbFile(benchmark::State& state) {
    const fs::path dir = benchDir("save");
    kit::SaveStore store(dir);
    const kit::SaveSettings s = kit::gameSaveSettings("ud/mny.es3", "bench-password");
    fillTo4Kb(store, s);
    std::int32_t medal = 0;
    // Only the save() call is timed, with no flush in the loop. The number grows each time, so no
    // save repeats the stored value.
    for (auto _ : state) benchmark::DoNotOptimize(store.save("medal", ++medal, s));
    // Must come before the size is read, or the file could still lack the latest saves.
    store.flush();
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir / "ud/mny.es3"));
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveIntInto4KbFile)->Unit(benchmark::kMicrosecond);

void BM_SaveIntAndWaitUntilDurable(benchmark::State& state) {
    const fs::path dir = benchDir("durable");
    kit::SaveStore store(dir);
    const kit::SaveSettings s = kit::gameSaveSettings("ud/mny.es3", "bench-password");
    fillTo4Kb(store, s);
    std::int32_t medal = 0;
    for (auto _ : state) {
        store.save("medal", ++medal, s);
        // Flushing inside the loop makes each iteration pay for its own write, the one difference
        // from the case above.
        store.flush();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveIntAndWaitUntilDurable)->Unit(benchmark::kMicrosecond);

// The baseline still serialises the whole document each time, not just the changed number, and
// rewrites the file from empty. fclose hands the data to the system without forcing it to disk.
void BM_PlainFwriteOf4KbJson(benchmark::State& state) {
    const fs::path dir = benchDir("fwrite");
    nlohmann::json doc;
    // nlohmann::json reads a braced list of string-keyed pairs as an object, so each entry becomes
    // one with a type and a value.
    for (int i = 0; i < 60; ++i) doc["key" + std::to_string(i)] = {{"type", "string"}, {"value", std::string(40, 'a')}};
    std::int32_t medal = 0;
    const std::string path = (dir / "plain.json").string();
    for (auto _ : state) {
        doc["medal"] = {{"type", "int"}, {"value", ++medal}};
        const std::string text = doc.dump();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PlainFwriteOf4KbJson)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
