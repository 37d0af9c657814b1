// Getting a big file onto the disk while it is being written, so that the fsync before it is put
// in place finds little left to do.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace platform {

// Written in one go, a big file would reach the disk only at the fsync, with all of it still to
// write and to flush. The system is asked to start writing each stretch as soon as it is handed
// over, and a thread of its own syncs what was written every few megabytes: a sync costs in
// proportion to what was written since the sync before it, even when that is already written
// out (a virtual machine's host flushes its own cache then; about half a millisecond a megabyte
// on the development VM), so the fsync at the end only pays for the last few. Linux only;
// elsewhere the fsync does all the work.
class TEarlyWriteback {
 public:
  explicit TEarlyWriteback(int fd) : fd_(fd) {}
  TEarlyWriteback(const TEarlyWriteback&) = delete;
  TEarlyWriteback& operator=(const TEarlyWriteback&) = delete;
  ~TEarlyWriteback() { Finish(); }

  void Written(std::size_t bytes) {
    written_ += static_cast<off_t>(bytes);
#ifdef SYNC_FILE_RANGE_WRITE
    if (written_ - started_ >= kStretch) {
      ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
#endif
    if (written_ - synced_ >= kSyncStep) {
      synced_ = written_;
      AskForSync();
    }
  }

  // Waits for the syncs asked for. False when one of them failed: the system reports a write
  // error to one sync only, so the fsync after this one would not hear of it.
  bool Finish() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  static constexpr off_t kStretch = off_t{1} << 20;
  static constexpr off_t kSyncStep = off_t{8} << 20;

  void AskForSync() {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      if (!thread_.joinable()) {
        try {
          thread_ = std::thread([this] { Run(); });
        } catch (...) {
          return;  // no thread: the fsync at the end does it all
        }
      }
      asked_ = true;
    }
    changed_.notify_all();
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return asked_ || stop_; });
      if (!asked_) return;
      asked_ = false;
      lock.unlock();
      const bool synced = ::fdatasync(fd_) == 0;
      lock.lock();
      if (!synced) failed_ = true;
    }
  }

  const int fd_;
  off_t written_ = 0, started_ = 0, synced_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false, stop_ = false, failed_ = false;
  std::thread thread_;
};

}  // namespace platform
