/*
 * Discards buffered output lines, or sets capacity aside for a coming write-back.
 */
#include "jww/OutputBuffer.h"

namespace jww {

void TOutputBuffer::Drop() {
  if (drain) drainStopped = true;
  count = 0;
  lines = TMemLines();
}

void TOutputBuffer::ReserveFor(int32_t entries) {
  // With count 0, 1000 entries reserve 2500 lines and 100000 bytes.
  const std::size_t room =
      static_cast<std::size_t>(count) + static_cast<std::size_t>(entries) * 3 / 2 + 1000;
  lines.reserve(room, room * 40);
}

}  // namespace jww
