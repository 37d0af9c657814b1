// The helpers on the hot paths of reading and writing: reals to text and back, line decoding and
// line splitting. Counters: items/s per value or line, bytes/s for the decoders.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"
#include "platform/TextCodec.h"

namespace {

// Coordinates as drawings have them: a few decimals, some long fractions from computed points.
std::vector<double> Coordinates() {
  // The fixed seed gives every run of one build the same values, so timings can be compared.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-50000.0, 50000.0);
  std::vector<double> values(4096);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Odd places keep the full fraction; even ones are cut to two decimals by way of an integer,
    // toward zero: -1.239 becomes -123.9, then -123, then -1.23. At most 5,000,000 in size, the
    // product fits easily.
    values[i] = i % 2 ? value(random)
                      : static_cast<double>(static_cast<int64_t>(value(random) * 100)) / 100;
  }
  return values;
}

void BM_AppendRealText(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::u16string line;
  for (auto _ : state) {
    // Clearing normally keeps the capacity, so after the first pass the figure holds the
    // conversion and little of the string's growth.
    line.clear();
    for (double v : values) {
      AppendRealText(line, v);
      line.push_back(u' ');
    }
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_AppendRealText);

void BM_TextToReal(benchmark::State& state) {
  std::vector<std::u16string> texts;
  // The texts are made before the timed loop, so RealText adds nothing to the figure.
  for (double v : Coordinates())
    texts.push_back(RealText(v));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts)
      sum += TextToReal(t);
    // Using the sum keeps the compiler from dropping the conversions as unused.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_TextToReal);

void BM_DecodeLine(benchmark::State& state) {
  const bool japanese = state.range(0) != 0;
  // Argument 1 takes the line with Japanese text, encoded once before the loop, and 0 the plain
  // ASCII numbers. Bytes/s counts the encoded input, not the UTF-16 output.
  const std::string line = japanese ? platform::EncodeText(u"ch 10 20 1 0 \"図面①～寸法 12.5",
                                                           platform::TextEncoding::Ansi)
                                    : std::string(" 12345.678 -2345.6789 34567.891 -456.78912");
  std::u16string out;
  for (auto _ : state) {
    out.clear();
    platform::DecodeTextAppend(line, platform::TextEncoding::Ansi, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_DecodeLine)->Arg(0)->Arg(1);

void BM_ForEachRawLine(benchmark::State& state) {
  std::string bytes;
  // Each line is 42 characters plus CR LF, so the buffer holds 100000 * 44 bytes, 4.4 MB. The item
  // count below repeats the 100000 and must change with it.
  for (int i = 0; i < 100000; ++i)
    bytes += " 12345.678 -2345.6789 34567.891 -456.78912\r\n";
  for (auto _ : state) {
    int64_t lines = 0;
    // The callback only counts, which leaves the splitting itself as nearly all of the time.
    ForEachRawLine(bytes, TTextFileInfo{}, [&](std::string_view) { ++lines; });
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ForEachRawLine);

}  // namespace

BENCHMARK_MAIN();
