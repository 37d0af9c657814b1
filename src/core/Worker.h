// A thread kept for a series of tasks, one at a time. A job cut into many short ones (a file read
// a piece at a time) then does not start a thread for each: starting one and getting it onto a
// core takes a millisecond or more, as long as a short task itself.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class TWorker {
 public:
  TWorker() = default;
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;
  ~TWorker() {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !task_; });
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Runs `task` on the worker's thread once the task before it has returned; false when no
  // thread can be started, and the task is not run.
  bool Post(std::function<void()> task) {
    try {
      std::unique_lock lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      changed_.wait(lock, [this] { return !task_; });
      task_ = std::move(task);
    } catch (...) {
      return false;
    }
    changed_.notify_all();
    return true;
  }

  // Waits until the posted task has returned.
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !task_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stop_ || task_; });
      if (!task_) return;  // stopped
      lock.unlock();
      task_();  // tasks catch what they throw
      lock.lock();
      task_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;  // the task posted and not yet returned
  bool stop_ = false;
  std::thread thread_;
};
