// Pages of the element arrays backed ahead (see PagesAhead.h).
#include "jww/engine/PagesAhead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/Memory.h"

jww::TTempReader::TPagesAhead::TPagesAhead(TTempReader& engine, TWorker& worker, double piece,
                                           double ahead, double left)
    : engine_(engine), worker_(worker) {
  if (piece <= 0.0) return;
  auto room = [&](auto& array, int32_t count) {
    const auto expect = [count](double share) {
      return static_cast<std::size_t>(std::min(count * share, 1e9));
    };
    // An array grows a chunk of 1,000 records at a time. The piece is expected to grow it to
    // the chunk that holds half as much again as it brings; from there on, at least the next
    // chunk is backed, so that an array that grows slowly finds its next chunk ready too.
    const auto used = static_cast<std::size_t>(std::max(count, 0));
    const std::size_t from =
        std::max(array.size(), (used + expect(piece) * 3 / 2 + 999) / 1000 * 1000);
    const std::size_t to = std::min(
        {array.capacity(), from + std::max<std::size_t>(expect(ahead), 1000), used + expect(left)});
    if (to > from) {
      const auto data = reinterpret_cast<std::byte*>(array.data());
      rooms_.push_back({data, data + from * sizeof(array[0]), data + to * sizeof(array[0])});
    }
  };
  TJGdata& store = engine_.store_;
  TJGdata::ForEachEntArray([&](auto array, auto count) { room(store.*array, store.*count); });
  if (rooms_.empty()) return;
  // Without a thread the reading thread backs the pages as it writes them.
  working_ = worker_.Post([this] {
    for (const TRoom& r : rooms_)
      platform::PrepareForWriting(r.from, static_cast<std::size_t>(r.to - r.from));
  });
  if (working_) engine_.pagesAhead_ = this;
}

jww::TTempReader::TPagesAhead::~TPagesAhead() {
  engine_.pagesAhead_ = nullptr;
  if (working_) worker_.Wait();
}

void jww::TTempReader::TPagesAhead::BeforeGrowing(const void* array, std::size_t bytes) {
  for (const TRoom& r : rooms_) {
    if (r.array == array && r.array + bytes > r.from && working_) {
      worker_.Wait();
      working_ = false;
    }
  }
}
