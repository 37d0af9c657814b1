// The preview pane's work for a big selection: building the picture once the file is read (what
// stands between the counts and the first picture, besides painting), drawing it faint for a
// view, and lighting one colour row (what a row change draws over the kept faint picture).
// A pane of 600 × 500 pixels, the generator's own mix.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "GeneratedSelection.h"
#include "jww/JwwGaibu.h"
#include "window/PreviewDrawing.h"
#include "window/PreviewPicture.h"
#include "window/PreviewView.h"

namespace {

constexpr TPaneSize kPane{600, 500};

const TPreviewPicture& Picture(int64_t elements) {
  static std::map<int64_t, std::unique_ptr<TPreviewPicture>> pictures;
  std::unique_ptr<TPreviewPicture>& picture = pictures[elements];
  if (!picture) picture = std::make_unique<TPreviewPicture>(Selection(elements));
  return *picture;
}

void BM_BuildPicture(benchmark::State& state) {
  const TJGdata& store = Selection(state.range(0));
  for (auto _ : state) {
    const TPreviewPicture picture(store);
    benchmark::DoNotOptimize(&picture);
  }
  state.SetItemsProcessed(state.iterations() * store.EntN);
}
BENCHMARK(BM_BuildPicture)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DrawFaint(benchmark::State& state) {
  const TPreviewPicture& picture = Picture(state.range(0));
  const TPreviewView view = FitView(picture.Extent(), kPane.width, kPane.height, 8);
  for (auto _ : state) {
    const TPreviewDrawList list = DrawFaint(picture, view, kPane, {});
    benchmark::DoNotOptimize(list.points.data());
  }
}
BENCHMARK(BM_DrawFaint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Row 1 holds the most elements of the generator's mix: the dearest row change.
void BM_LightARow(benchmark::State& state) {
  const TPreviewPicture& picture = Picture(state.range(0));
  const TPreviewView view = FitView(picture.Extent(), kPane.width, kPane.height, 8);
  const int rows[] = {1};
  for (auto _ : state) {
    const TPreviewDrawList list = DrawLit(picture, rows, view, kPane, {});
    benchmark::DoNotOptimize(list.points.data());
  }
}
BENCHMARK(BM_LightARow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
