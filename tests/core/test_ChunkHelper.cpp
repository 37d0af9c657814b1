// The helper thread that prepares chunks ahead: every chunk prepared once by one of the two
// threads, in order, whatever their speeds; early stops; a series of jobs on one worker.
#include "ChunkHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TSquare {
  int32_t chunk = -1;
  int64_t square = 0;
};

using namespace std::chrono_literals;

// Runs a job of `chunks` chunks, stopping after `stopAfter`, with the helper taking `helperPause`
// a chunk; returns which chunks the caller had to prepare itself,
// checking every chunk the helper prepared.
std::vector<int32_t> OwnChunks(int32_t chunks, int32_t stopAfter,
                               std::chrono::microseconds helperPause = 0us) {
  TChunkHelper<TSquare> helper(chunks, [helperPause](int32_t c, TSquare& slot) {
    std::this_thread::sleep_for(helperPause);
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

TEST(ChunkHelper, TheCallerBeginsAndNoHelperRunsForOneChunk) {
  EXPECT_EQ(OwnChunks(1, 1), (std::vector<int32_t>{0}));
  EXPECT_EQ(OwnChunks(5, 5).front(), 0);
}

// A caller that comes to each chunk only once the helper has prepared it takes every chunk but
// the first from the helper: the helper works ahead as far as its slots allow. The caller waits
// for the helper's signal, not for a time, so the outcome is the same on any machine.
TEST(ChunkHelper, APatientCallerTakesEveryChunkButTheFirstFromTheHelper) {
  constexpr int32_t kChunks = 40;
  std::mutex mutex;
  std::condition_variable preparedChanged;
  int32_t prepared = 0;  // the chunks the helper has prepared, in order from 1
  TChunkHelper<TSquare> helper(kChunks, [&](int32_t c, TSquare& slot) {
    slot.chunk = c;
    slot.square = int64_t{c} * c;
    {
      std::lock_guard lock(mutex);
      prepared = c;
    }
    preparedChanged.notify_all();
  });
  std::vector<int32_t> mine;
  for (int32_t c = 0; c < kChunks; ++c) {
    if (c > 0) {
      // The helper at the next chunk has handed this one over (the signal comes from inside
      // the preparing, a moment before the hand-over); the last one Take waits for.
      std::unique_lock lock(mutex);
      preparedChanged.wait(lock, [&] { return prepared >= std::min(c + 1, kChunks - 1); });
    }
    if (const TSquare* slot = helper.Take(c)) {
      EXPECT_EQ(slot->chunk, c);
      EXPECT_EQ(slot->square, int64_t{c} * c);
    } else {
      mine.push_back(c);
    }
  }
  EXPECT_EQ(mine, (std::vector<int32_t>{0}));
}

TEST(ChunkHelper, ManyChunksThroughFewSlotsAndStoppingEarly) {
  OwnChunks(5000, 5000);
  for (int32_t stop : {0, 1, 2, 7, 100})
    OwnChunks(1000, stop, 10us);  // must not hang
}

TEST(ChunkHelper, SlotsKeptFromOneJobToTheNext) {
  TChunkHelper<TSquare>::TSlots kept;
  const TSquare* first = nullptr;
  for (int job = 0; job < 2; ++job) {
    TChunkHelper<TSquare> helper(
        8, [](int32_t c, TSquare& slot) { slot.chunk = c; }, &kept);
    for (int32_t c = 0; c < 8; ++c)
      helper.Take(c);
    if (job == 0) first = kept[1].get();
  }
  EXPECT_EQ(kept[1].get(), first);
}

// A series of jobs on one worker: every helper runs on the worker's one thread, each job sees
// only its own chunks, and jobs the caller leaves early end all the same.
TEST(ChunkHelper, JobsOneAfterAnotherOnOneWorker) {
  TWorker worker;
  std::vector<std::thread::id> threads;
  std::mutex mutex;
  for (int job = 0; job < 50; ++job) {
    TChunkHelper<TSquare> helper(
        12,
        [&](int32_t c, TSquare& slot) {
          {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
          }
          slot.chunk = c;
          slot.square = int64_t{job} * c;
        },
        nullptr, &worker);
    const int32_t stop = job % 5 == 0 ? 3 : 12;
    for (int32_t c = 0; c < stop; ++c) {
      if (const TSquare* slot = helper.Take(c)) {
        EXPECT_EQ(slot->chunk, c);
        EXPECT_EQ(slot->square, int64_t{job} * c);
      }
      if (job == 0 && c == 0) {
        // On a busy machine the helper may get no turn before the caller has taken every chunk
        // itself, in every job: the first job waits for the helper's first chunk, so that there
        // is always a thread to compare.
        while (true) {
          {
            std::lock_guard lock(mutex);
            if (!threads.empty()) break;
          }
          std::this_thread::yield();
        }
      }
      if (c % 4 == 0) std::this_thread::sleep_for(50us);
    }
  }
  ASSERT_FALSE(threads.empty());
  for (const std::thread::id id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

}  // namespace
