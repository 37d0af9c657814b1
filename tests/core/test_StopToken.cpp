// The token that stops a long reading or write-back.
#include "StopToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(StopToken, ADefaultTokenNeverStops) {
  const TStopToken none;
  EXPECT_FALSE(none.StopNow());
  EXPECT_FALSE(none.Stopped());
  EXPECT_FALSE(TStopToken(TStopToken::TProbe{}).StopNow()) << "nothing to ask";
}

// A yes is final, and copies share it: the run that hands its token on hears of the stop.
TEST(StopToken, OnceItSaysStopItStaysStoppedForEveryCopy) {
  bool down = false;
  int asked = 0;
  const TStopToken token([&] { return ++asked, down; });
  const TStopToken copy = token;
  EXPECT_FALSE(token.StopNow());
  EXPECT_FALSE(copy.Stopped());
  down = true;
  EXPECT_TRUE(copy.StopNow());
  down = false;
  EXPECT_TRUE(token.StopNow());
  EXPECT_TRUE(token.Stopped());
  EXPECT_EQ(asked, 2) << "a stopped token asks no more";
}

// Under Wine every key-state query is a round trip to the Wine server: the key is asked at most
// once per interval, and in between the last reading answers.
TEST(StopToken, ASampledTokenAsksOncePerIntervalAndAnswersFromTheLastReading) {
  using std::chrono::milliseconds;
  std::chrono::steady_clock::time_point now{};
  bool down = false;
  int asked = 0;
  const auto at = [&](int ms) { now = std::chrono::steady_clock::time_point{} + milliseconds(ms); };
  const auto key = [&] { return ++asked, down; };
  const auto clock = [&] { return now; };
  const struct {
    int at;  // ms
    bool keyDown;
    bool answer;
    int askedSoFar;
  } steps[] = {
      {0, false, false, 1},   // the first question always asks
      {10, true, false, 1},   // pressed since: the last reading answers
      {24, true, false, 1},   //
      {25, false, false, 2},  // released before the interval was over: never seen
      {40, true, false, 2},   //
      {50, true, true, 3},    // asked again, and held, it is seen
      {60, false, true, 3},   // released: stopped is stopped
  };
  const TStopToken token = TStopToken::Sampled(key, milliseconds(25), clock);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    at(step.at);
    down = step.keyDown;
    EXPECT_EQ(token.StopNow(), step.answer);
    EXPECT_EQ(asked, step.askedSoFar);
  }

  asked = 0;
  at(0);
  down = false;
  const TStopToken paused = TStopToken::Sampled(key, milliseconds(25), clock);
  EXPECT_FALSE(paused.StopNow());
  at(1000);  // a long pause: asked at once
  down = true;
  EXPECT_TRUE(paused.StopNow());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(TStopToken::Sampled({}, milliseconds(25)).StopNow()) << "nothing to ask";
}

TEST(StopToken, TheEscapeKeyIsUpWithoutAWindowHere) {
  EXPECT_FALSE(TStopToken::EscapeKey().StopNow());
}

// Asked from several threads at once (the write-back's and the window's): one yes, seen by all.
TEST(StopToken, ManyThreadsMaySampleOneToken) {
  std::atomic<int> asked{0};
  const TStopToken token =
      TStopToken::Sampled([&] { return ++asked >= 50; }, std::chrono::milliseconds(0));
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        token.StopNow();
    });
  threads.clear();
  EXPECT_TRUE(token.Stopped());
}

}  // namespace
