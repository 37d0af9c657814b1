#include "window/BackgroundJob.h"

#include "Worker.h"

namespace {

// One thread for the program's whole run, never ended: the reader keeps per-thread buffers
// whose destructors crash under MinGW when a thread other than the first ends.
TWorker& BackgroundThread() {
  static TWorker* const worker = new TWorker;
  return *worker;
}

}  // namespace

bool TBackgroundJob::Start(std::function<void(const std::atomic<bool>&)> work) {
  Stop();
  auto state = std::make_shared<TState>();
  state->running = true;
  state_ = state;
  const bool posted = BackgroundThread().Post([state, work] {
    try {
      work(state->stopRequested);
    } catch (...) {
      // The work reports its own failures; the thread must outlive any.
    }
    {
      std::lock_guard lock(state->mutex);
      state->running = false;
    }
    state->ended.notify_all();
  });
  if (posted) return true;
  work(state->stopRequested);
  state->running = false;
  return false;
}

void TBackgroundJob::Wait() {
  if (!state_) return;
  std::unique_lock lock(state_->mutex);
  state_->ended.wait(lock, [this] { return !state_->running; });
}

bool TBackgroundJob::WaitFor(std::chrono::milliseconds timeout) {
  if (!state_) return true;
  std::unique_lock lock(state_->mutex);
  return state_->ended.wait_for(lock, timeout, [this] { return !state_->running; });
}

void TBackgroundJob::Stop() {
  if (!state_) return;
  state_->stopRequested = true;
  Wait();
}
