// The store's pages that the next pieces of a file will fill, backed on a thread of their own
// while a piece is read: a new page costs a reading thread several microseconds, far more in a
// virtual machine. Only reserved room past the elements in use is touched, beyond what the piece
// being read is expected to fill, and no page the rest of the file is not expected to fill. An
// array that grows further than expected waits for the thread before it writes there.
#pragma once

#include <cstddef>
#include <vector>

#include "Worker.h"
#include "jww/engine/StoreEngine.h"

class jww::TTempReader::TPagesAhead {
 public:
  // Per array and per record read so far: `piece` records the piece is expected to add, `ahead`
  // records to back beyond them, `left` records the rest of the file is expected to bring.
  // `piece` 0 backs nothing. While it lives, the engine tells it of arrays about to grow.
  TPagesAhead(TTempReader& engine, TWorker& worker, double piece, double ahead, double left);
  ~TPagesAhead();
  TPagesAhead(const TPagesAhead&) = delete;
  TPagesAhead& operator=(const TPagesAhead&) = delete;

  // The array at `array` is about to be `bytes` long.
  void BeforeGrowing(const void* array, std::size_t bytes);

 private:
  struct TRoom {
    const std::byte* array;
    std::byte *from, *to;
  };
  TTempReader& engine_;
  TWorker& worker_;
  std::vector<TRoom> rooms_;
  bool working_ = false;  // the worker is at the rooms, until the piece is read
};
