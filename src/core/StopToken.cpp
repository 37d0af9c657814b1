/*
 * Answers whether long work should stop by asking a probe, and latches the first yes in shared
 * state, so later calls return true without probing.
 */
#include "StopToken.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "MyFunc.h"

struct TStopToken::TState {
  TProbe probe;
  std::atomic<bool> stopped{false};
};

TStopToken::TStopToken(TProbe probe) : state_(std::make_shared<TState>()) {
  state_->probe = std::move(probe);
}

TStopToken TStopToken::Sampled(TProbe probe, std::chrono::milliseconds interval, TClock clock) {
  struct TSample {
    std::mutex mutex;
    bool taken = false;
    bool down = false;
    std::chrono::steady_clock::time_point at;
  };
  auto sample = std::make_shared<TSample>();
  return TStopToken([sample, probe = std::move(probe), interval, clock = std::move(clock)] {
    const std::chrono::steady_clock::time_point now = clock();
    std::lock_guard lock(sample->mutex);
    // The first call always probes; with an interval of 25 ms, a call 10 ms after a sample repeats
    // its answer, and one at 25 ms probes again.
    if (!sample->taken || now - sample->at >= interval) {
      sample->down = probe && probe();
      sample->taken = true;
      sample->at = now;
    }
    return sample->down;
  });
}

TStopToken TStopToken::EscapeKey() {
  return Sampled(EscapeDown, std::chrono::milliseconds(25));
}

bool TStopToken::StopNow() const {
  if (!state_) return false;
  if (state_->stopped.load(std::memory_order_relaxed)) return true;
  if (!state_->probe || !state_->probe()) return false;
  state_->stopped = true;
  return true;
}

// Never runs the probe, so it stays false until a StopNow call has seen a yes.
bool TStopToken::Stopped() const {
  return state_ && state_->stopped.load(std::memory_order_relaxed);
}
