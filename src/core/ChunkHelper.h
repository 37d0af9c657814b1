// A second thread that prepares the chunks of a long job ahead of the thread that does it.
//
// The job is cut into numbered chunks done strictly in order by the calling thread. Preparing a
// chunk depends on nothing outside it, so whichever thread is free prepares the next chunk nobody
// has begun: the helper prepares in order into a few reused slots, at most kSlots chunks ahead
// of the caller, so the memory it takes stays a few chunks whatever the size of the job; the
// caller, when it comes to a chunk the helper has not begun, prepares that one itself, and when it
// has to wait for the helper, it keeps the chunk after that one for itself. The two threads then
// share the work as their speeds allow: a caller whose part in order is light prepares more of
// the chunks itself.
//
// When the helper cannot run (no thread, no memory) the caller is simply told to prepare every
// chunk itself.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "Worker.h"

template <typename TSlot>
class TChunkHelper {
 public:
  // prepare(chunk, slot) runs on the helper thread; a slot keeps what it held for the chunk
  // before, so that its buffers are reused.
  using TPrepare = std::function<void(int32_t chunk, TSlot& slot)>;

  static constexpr int32_t kSlots = 4;
  // Slots that outlive one job: a job that follows another reuses their buffers instead of
  // allocating (and faulting in) its own.
  using TSlots = std::array<std::unique_ptr<TSlot>, kSlots>;

  // `worker`, when given, runs the helper instead of a thread of its own: a series of jobs then
  // starts no thread for each.
  TChunkHelper(int32_t chunks, TPrepare prepare, TSlots* kept = nullptr, TWorker* worker = nullptr)
      : chunks_(chunks),
        prepare_(std::move(prepare)),
        slots_(kept != nullptr ? *kept : ownSlots_),
        worker_(worker) {
    if (chunks_ < 2) return;
    try {
      for (auto& slot : slots_) {
        if (!slot) slot = std::make_unique<TSlot>();
      }
      if (worker_ != nullptr) {
        running_ = worker_->Post([this] { Run(); });
      } else {
        thread_ = std::thread([this] { Run(); });
        running_ = true;
      }
    } catch (...) {
      // The caller prepares every chunk itself.
    }
  }
  ~TChunkHelper() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (running_ && worker_ != nullptr) worker_->Wait();
  }
  TChunkHelper(const TChunkHelper&) = delete;
  TChunkHelper& operator=(const TChunkHelper&) = delete;

  // The slot prepared for `chunk`, waiting for it if the helper is at it; null when the caller
  // prepares the chunk itself. Chunks are asked for in order; asking gives back the slot of the
  // chunk asked for before.
  const TSlot* Take(int32_t chunk) {
    std::unique_lock lock(mutex_);
    consumed_ = chunk;  // every chunk before this one is done with
    changed_.notify_all();
    if (!running_ || chunk == 0 || claimed_ <= chunk || chunk == reserved_) {
      // Nobody has begun it: the caller takes it, and the helper goes on behind it.
      claimed_ = std::max(claimed_, chunk + 1);
      return nullptr;
    }
    if (ready_[Slot(chunk)] != chunk && claimed_ == chunk + 1 && claimed_ < chunks_) {
      // The helper is still at this chunk and would be at the next one when the caller comes to
      // it: the caller keeps the next one for itself rather than wait twice.
      reserved_ = claimed_++;
    }
    changed_.wait(lock, [&] { return ready_[Slot(chunk)] == chunk || failed_; });
    if (ready_[Slot(chunk)] != chunk) {
      return nullptr;  // the helper gave up before this chunk
    }
    return slots_[Slot(chunk)].get();
  }

 private:
  static std::size_t Slot(int32_t chunk) { return static_cast<std::size_t>(chunk % kSlots); }

  void Run() noexcept {
    try {
      while (true) {
        int32_t chunk;
        {
          std::unique_lock lock(mutex_);
          // The slot of `claimed_` is free once the caller has moved past the chunk that used it.
          changed_.wait(
              lock, [&] { return stop_ || claimed_ >= chunks_ || claimed_ - consumed_ < kSlots; });
          if (stop_ || claimed_ >= chunks_) return;
          chunk = claimed_++;
        }
        prepare_(chunk, *slots_[Slot(chunk)]);
        {
          std::lock_guard lock(mutex_);
          ready_[Slot(chunk)] = chunk;
        }
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      failed_ = true;  // out of memory: the caller prepares the rest itself
    }
    changed_.notify_all();
  }

  const int32_t chunks_;
  const TPrepare prepare_;
  TSlots ownSlots_;
  TSlots& slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  int32_t claimed_ = 1;    // the next chunk nobody has begun; chunk 0 is always the caller's
  int32_t consumed_ = 0;   // the chunk the caller is at; every chunk before it is done with
  int32_t reserved_ = -1;  // a chunk the caller keeps for itself
  std::array<int32_t, kSlots> ready_{-1, -1, -1, -1};  // per slot, the chunk prepared in it
  bool stop_ = false, failed_ = false;
  TWorker* const worker_;
  bool running_ = false;  // the helper runs, on `thread_` or on `worker_`
  std::thread thread_;
};
