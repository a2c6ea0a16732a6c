// One write to the preference store (median and 99th percentile) and one read.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace {

std::string BenchFile() {
  const auto dir = std::filesystem::temp_directory_path() / ("gridblast-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return (dir / "prefs.db").string();
}

void BM_StoreWrite(benchmark::State& state) {
  gb::Debug::SetEcho(false);
  const std::string path = BenchFile();
  std::vector<double> micros;
  {
    gb::PreferenceStore store(path);
    int i = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      store.SetInt("saves" + std::to_string(i % 64), i);
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      ++i;
      if (i % 1000 == 0) store.Checkpoint();  // as the game does between scenes
    }
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  // The frame must never wait: the slowest write, and how many took over 1 ms.
  state.counters["max_us"] = micros.back();
  state.counters["over_1ms"] = static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}
BENCHMARK(BM_StoreWrite)->Iterations(5000);

void BM_StoreRead(benchmark::State& state) {
  gb::PreferenceStore store;  // reads come from memory whatever the file
  for (int i = 0; i < 64; ++i) store.SetInt("saves" + std::to_string(i), i);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(i % 2 ? "saves17" : "coin"));
    ++i;
  }
}
BENCHMARK(BM_StoreRead);

}  // namespace

BENCHMARK_MAIN();
