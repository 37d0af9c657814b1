// A second thread that prepares the chunks of a long job ahead of the thread that does it.
//
// The job is cut into numbered chunks done strictly in order by the calling thread. A share of
// them (`ownShare` of every `shareOf`, chunk 0 among them) the caller prepares itself; the others
// the helper prepares in order into a few reused slots, at most kSlots chunks ahead, so the
// memory it takes stays a few chunks whatever the size of the job. The share balances the two
// threads: the caller also has the part of the work that must stay in order.
//
// When the helper cannot run (no thread, no memory) the caller is simply told to prepare every
// chunk itself.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

template <typename TSlot>
class TChunkHelper {
 public:
  // prepare(chunk, slot) runs on the helper thread; a slot keeps what it held for the chunk
  // before, so that its buffers are reused.
  using TPrepare = std::function<void(int32_t chunk, TSlot& slot)>;

  TChunkHelper(int32_t chunks, int32_t ownShare, int32_t shareOf, TPrepare prepare)
      : chunks_(chunks), own_(ownShare), of_(shareOf), prepare_(std::move(prepare)) {
    if (chunks_ < 2 || own_ < 1 || own_ >= of_) return;
    try {
      for (auto& slot : slots_)
        slot = std::make_unique<TSlot>();
      thread_ = std::thread([this] { Run(); });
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
  }
  TChunkHelper(const TChunkHelper&) = delete;
  TChunkHelper& operator=(const TChunkHelper&) = delete;

  // The slot prepared for `chunk`, waiting for it; null when the caller prepares the chunk itself.
  // Chunks are asked for in order; asking gives back the slot of the chunk asked for before.
  const TSlot* Take(int32_t chunk) {
    GiveBack();
    if (!thread_.joinable() || !Theirs(chunk)) return nullptr;
    const int32_t ordinal = Ordinal(chunk);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return produced_ > ordinal || failed_; });
    if (produced_ <= ordinal) return nullptr;  // the helper gave up
    taken_ = ordinal;
    return slots_[static_cast<std::size_t>(ordinal % kSlots)].get();
  }

 private:
  static constexpr int32_t kSlots = 4;

  // How many of the chunks before `chunk` the caller prepares: the share rounded up, which
  // spreads the caller's chunks evenly and gives it chunk 0 (the helper is only starting then).
  int64_t Own(int32_t chunk) const { return (int64_t{chunk} * own_ + of_ - 1) / of_; }
  bool Theirs(int32_t chunk) const { return Own(chunk + 1) == Own(chunk); }
  // The helper's chunks counted from 0.
  int32_t Ordinal(int32_t chunk) const { return static_cast<int32_t>(chunk - Own(chunk)); }

  void GiveBack() {
    if (taken_ < 0) return;
    {
      std::lock_guard lock(mutex_);
      consumed_ = taken_ + 1;
    }
    changed_.notify_all();
    taken_ = -1;
  }

  void Run() noexcept {
    try {
      for (int32_t chunk = 1; chunk < chunks_; ++chunk) {
        if (!Theirs(chunk)) continue;
        const int32_t ordinal = Ordinal(chunk);
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stop_ || ordinal - consumed_ < kSlots; });
          if (stop_) return;
        }
        prepare_(chunk, *slots_[static_cast<std::size_t>(ordinal % kSlots)]);
        {
          std::lock_guard lock(mutex_);
          produced_ = ordinal + 1;
        }
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      failed_ = true;  // out of memory: the caller prepares the rest itself
    }
    changed_.notify_all();
  }

  const int32_t chunks_, own_, of_;
  const TPrepare prepare_;
  std::array<std::unique_ptr<TSlot>, kSlots> slots_;
  int32_t taken_ = -1;  // ordinal of the slot the caller holds, -1 for none

  std::mutex mutex_;
  std::condition_variable changed_;
  int32_t produced_ = 0;  // the helper's chunks prepared so far
  int32_t consumed_ = 0;  // the helper's chunks the caller is done with
  bool stop_ = false, failed_ = false;
  std::thread thread_;
};
