// The helper thread that prepares chunks ahead: who prepares which chunk, order, early stops.
#include "ChunkHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TSquare {
  int32_t chunk = -1;
  int64_t square = 0;
};

// Runs a job of `chunks` chunks, stopping after `stopAfter`; returns which chunks the caller
// had to prepare itself, checking every chunk the helper prepared.
std::vector<int32_t> OwnChunks(int32_t chunks, int32_t own, int32_t of, int32_t stopAfter) {
  TChunkHelper<TSquare> helper(chunks, own, of, [](int32_t c, TSquare& slot) {
    slot.chunk = c;
    slot.square = int64_t{c} * c;
  });
  std::vector<int32_t> mine;
  for (int32_t c = 0; c < chunks && c < stopAfter; ++c) {
    if (const TSquare* slot = helper.Take(c)) {
      EXPECT_EQ(slot->chunk, c);
      EXPECT_EQ(slot->square, int64_t{c} * c);
    } else {
      mine.push_back(c);
    }
  }
  return mine;
}

TEST(ChunkHelper, TheCallersShareIsSpreadEvenlyFromChunkZero) {
  EXPECT_EQ(OwnChunks(12, 1, 4, 12), (std::vector<int32_t>{0, 4, 8}));
  EXPECT_EQ(OwnChunks(10, 2, 5, 10), (std::vector<int32_t>{0, 2, 5, 7}));
  EXPECT_EQ(OwnChunks(40, 1, 16, 40), (std::vector<int32_t>{0, 16, 32}));
}

TEST(ChunkHelper, NoHelperForOneChunkOrAShareOfEverything) {
  EXPECT_EQ(OwnChunks(1, 1, 4, 1), (std::vector<int32_t>{0}));
  EXPECT_EQ(OwnChunks(3, 4, 4, 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(OwnChunks(3, 0, 4, 3), (std::vector<int32_t>{0, 1, 2}));
}

TEST(ChunkHelper, ManyChunksThroughFewSlotsAndStoppingEarly) {
  EXPECT_EQ(OwnChunks(5000, 1, 16, 5000).size(), 313u);
  for (int32_t stop : {0, 1, 2, 7, 100})
    OwnChunks(1000, 1, 3, stop);  // must not hang
}

}  // namespace
