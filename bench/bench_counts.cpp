// The counts the window shows before OK: counting a generated selection once (when the window
// shows, and again when a check box changes), and one live update of the moves when a value is
// typed or a tab changes (the 266 rows only). The conversion itself, which walks the store by
// the same rule, is timed beside them. Counters: elements/s (items).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "GeneratedSelection.h"
#include "jww/JwwGaibu.h"
#include "layers/ColourCounts.h"
#include "layers/Conversion.h"

namespace {

constexpr TConversionSwitches kAllSwitches{true, true, true, true, true};

// A full table: every row sends its elements somewhere.
TLayerTable FullTable(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> value(-1, 15);
  TLayerTable table;
  for (int r = 1; r <= kColourRows; ++r) {
    table.lgrp[r] = value(random);
    table.lay[r] = value(random);
  }
  return table;
}

void BM_CountAtShow(benchmark::State& state) {
  const TJGdata& store = Selection(state.range(0));
  for (auto _ : state) {
    const TColourCounts counts(store, kAllSwitches);
    benchmark::DoNotOptimize(counts.Total());
  }
  state.SetItemsProcessed(state.iterations() * store.EntN);
  state.counters["elements"] = store.EntN;
}

void BM_LiveUpdate(benchmark::State& state) {
  const TJGdata& store = Selection(state.range(0));
  const TColourCounts counts(store, kAllSwitches);
  const TLayerTable tables[] = {FullTable(1), FullTable(2)};
  int k = 0;
  for (auto _ : state) {
    const TColourMoves moves = counts.Moves(tables[k ^= 1]);
    benchmark::DoNotOptimize(moves.movedTotal);
  }
  state.counters["counted"] = static_cast<double>(counts.Total());
  // Dimensions whose figure lies in another row or place than their line are looked at one by one.
  state.counters["dimensions"] = store.EntDimN;
}

void BM_ConvertLayers(benchmark::State& state) {
  TJGdata& store = Selection(state.range(0));
  const TLayerTable tables[] = {FullTable(1), FullTable(2)};
  int k = 0;
  for (auto _ : state) {
    ConvertLayersByColour(store, tables[k ^= 1], kAllSwitches);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * store.EntN);
}

}  // namespace

BENCHMARK(BM_CountAtShow)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveUpdate)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertLayers)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
