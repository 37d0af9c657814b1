// Long work of the window (reading the host's file, the conversion run) off the window's
// thread, so that the window keeps drawing itself meanwhile.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TBackgroundJob {
 public:
  TBackgroundJob() = default;
  TBackgroundJob(const TBackgroundJob&) = delete;
  TBackgroundJob& operator=(const TBackgroundJob&) = delete;
  ~TBackgroundJob() { Stop(); }

  // Runs `work` on the background thread; `stopRequested` tells it to give up early. A job
  // still running is stopped first. False when no thread could take it: `work` then runs here.
  bool Start(std::function<void(const std::atomic<bool>& stopRequested)> work);
  // Waits until the job has ended; at once when none runs.
  void Wait();
  // Waits at most `timeout`; whether the job has ended.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Asks the job to give up and waits until it has.
  void Stop();

 private:
  struct TState {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    std::atomic<bool> stopRequested{false};
  };
  std::shared_ptr<TState> state_;
};
