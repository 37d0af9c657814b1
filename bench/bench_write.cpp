// Writing back: a generated exchange file is read once, then every iteration writes all elements
// back into the output buffer ("hd" first, as the conversion run does) and saves the buffer as a
// file. The parts are also timed alone. Counters: elements/s (items), output MB/s (bytes), the
// sizes of input and output, and the peak resident set of the process.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ExchangeFileGenerator.h"
#include "jww/JwwGaibu.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

struct TInput {
  std::size_t bytes = 0;
  std::unique_ptr<TJGdata> store;
};

std::filesystem::path BenchFile(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

// The store read from a generated file of `elements` elements, built once per size. With
// W418_BENCH_INPUT set, that exchange file is read instead, whatever the size, so that the figures
// can be set beside those of other commands on the same file.
TInput& ReadInput(int64_t elements) {
  static std::map<int64_t, TInput> inputs;
  TInput& input = inputs[elements];
  if (const char* given = std::getenv("W418_BENCH_INPUT"); given != nullptr && !input.store) {
    const std::filesystem::path path(given);
    input.bytes = std::filesystem::file_size(path);
    input.store = std::make_unique<TJGdata>();
    input.store->OpenTempFile(path.u16string());
  }
  if (!input.store) {
    TGeneratorOptions options;
    options.elements = elements;
    options.seed = 7;
    const std::string bytes = GenerateExchangeFile(options);
    const auto path = BenchFile("w418-bench-write-input.txt");
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    input.bytes = bytes.size();
    input.store = std::make_unique<TJGdata>();
    input.store->OpenTempFile(path.u16string());
    std::filesystem::remove(path);
  }
  return input;
}

double PeakRssMB() {
#ifndef _WIN32
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#else
  return 0.0;
#endif
}

void WriteBack(TJGdata& store) {
  store.S_Init();
  store.SendMem(u"hd");
  store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}

void Report(benchmark::State& state, const TInput& input, std::size_t outputBytes) {
  state.SetItemsProcessed(state.iterations() * input.store->EntN);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(outputBytes));
  state.counters["elements"] = input.store->EntN;
  state.counters["input_MB"] = static_cast<double>(input.bytes) / 1e6;
  state.counters["output_MB"] = static_cast<double>(outputBytes) / 1e6;
  state.counters["output/input"] =
      static_cast<double>(outputBytes) / static_cast<double>(input.bytes);
  state.counters["lines"] = input.store->t_MemN;
  state.counters["peak_RSS_MB"] = PeakRssMB();
}

// What the user waits for after OK: write-back and save.
void BM_WriteBackAndSave(benchmark::State& state) {
  TInput& input = ReadInput(state.range(0));
  TJGdata& store = *input.store;
  const auto path = BenchFile("w418-bench-write-JWC_TEMP.TXT");
  const std::u16string name = path.u16string();
  for (auto _ : state) {
    state.PauseTiming();
    store.StopJwwGaibu();  // releasing the previous run's lines is not part of a run
    state.ResumeTiming();
    WriteBack(store);
    if (!store.SaveTempFile(name)) state.SkipWithError("save failed");
  }
  Report(state, input, std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_WriteBackOnly(benchmark::State& state) {
  TInput& input = ReadInput(state.range(0));
  TJGdata& store = *input.store;
  for (auto _ : state) {
    state.PauseTiming();
    store.StopJwwGaibu();
    state.ResumeTiming();
    WriteBack(store);
    benchmark::DoNotOptimize(store.t_MemN);
  }
  std::size_t bytes = 0;
  for (int32_t i = 0; i < store.t_MemN; ++i)
    bytes += store.t_Mem[static_cast<std::size_t>(i)].size() + 2;
  Report(state, input, bytes);
}

void BM_SaveOnly(benchmark::State& state) {
  TInput& input = ReadInput(state.range(0));
  TJGdata& store = *input.store;
  store.StopJwwGaibu();
  WriteBack(store);
  const auto path = BenchFile("w418-bench-write-JWC_TEMP.TXT");
  const std::u16string name = path.u16string();
  for (auto _ : state) {
    if (!store.SaveTempFile(name)) state.SkipWithError("save failed");
  }
  Report(state, input, std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_WriteBackAndSave)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBackOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
