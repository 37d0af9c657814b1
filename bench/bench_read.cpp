// Reading generated exchange files into the element store: from memory (the parser alone) and
// from a file on disk (with the file read).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ExchangeFileGenerator.h"
#include "jww/JwwGaibu.h"

namespace {

// Makes each pair of size and encoding once and keeps it until the process ends. Callers may hold
// the reference while other entries are added, as a std::map never moves its elements.
const std::string& GeneratedFile(int64_t elements, platform::TextEncoding encoding) {
  static std::map<std::pair<int64_t, platform::TextEncoding>, std::string> cache;
  auto& bytes = cache[{elements, encoding}];
  // The lookup above inserts an empty string for a new key, so empty means not generated yet.
  if (bytes.empty()) {
    TGeneratorOptions options;
    options.elements = elements;
    options.seed = 7;
    options.encoding = encoding;
    bytes = GenerateExchangeFile(options);
  }
  return bytes;
}

// Both rates are totals over all iterations, while file_MB is the size of one input in units of
// 1,000,000 bytes.
void Report(benchmark::State& state, std::size_t bytes, int64_t elements) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ReadBytes(benchmark::State& state, platform::TextEncoding encoding) {
  const int64_t elements = state.range(0);
  const std::string& bytes = GeneratedFile(elements, encoding);
  for (auto _ : state) {
    // Every iteration starts from a new store, so its construction and the growth of its arrays
    // count as reading.
    auto store = std::make_unique<TJGdata>();
    store->ReadTempBytes(bytes);
    benchmark::DoNotOptimize(store->EntN);
    // A wrong count marks the benchmark as failed, so a partial read cannot pass for a fast one.
    if (store->EntN != elements) state.SkipWithError("element count differs");
    state.PauseTiming();  // freeing the store is no part of reading
    store.reset();
    state.ResumeTiming();
  }
  Report(state, bytes.size(), elements);
}

void BM_OpenTempFile(benchmark::State& state) {
  const int64_t elements = state.range(0);
  const std::string& bytes = GeneratedFile(elements, platform::TextEncoding::Ansi);
  const auto path = std::filesystem::temp_directory_path() / "w418-bench-JWC_TEMP.TXT";
  {
    // The inner block closes the stream, and so flushes it, before the first read. As the file was
    // just written, the system will usually serve it from its cache rather than from the disk.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::u16string name = path.u16string();
  for (auto _ : state) {
    auto store = std::make_unique<TJGdata>();
    store->OpenTempFile(name);
    benchmark::DoNotOptimize(store->EntN);
    if (store->EntN != elements) state.SkipWithError("element count differs");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  Report(state, bytes.size(), elements);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadBytes, cp932, platform::TextEncoding::Ansi)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, utf8, platform::TextEncoding::Utf8)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
// ASCII characters take two bytes here, so compare the encodings by elements/s; bytes/s refers to
// files of different sizes.
BENCHMARK_CAPTURE(BM_ReadBytes, utf16le, platform::TextEncoding::Utf16LE)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
// Uses the same cached bytes as the cp932 run of 1000000 elements, so the difference between the
// two is roughly the cost of the file read.
BENCHMARK(BM_OpenTempFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
