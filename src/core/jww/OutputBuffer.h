// The writer's buffer of output lines (one text per line, without line ends, grown by the chunk
// rule of 1000 lines), the scratch its commands build lines in, the texts of recent reals, and
// the hook through which a streamed save takes the lines on to the file while the write-back
// runs. The store owns one; the element writer and the lines formatted ahead write into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "jww/TMemLines.h"
#include "jww/engine/ElementWriter.h"
#include "jww/engine/RealTextCache.h"

namespace jww {

class TOutputBuffer {
 public:
  int32_t count = 0;  // lines in use
  TMemLines lines;

  void Send(std::u16string_view line) { lines.store(NextSlot(), line); }
  void SendAscii(std::string_view line) { lines.storeAscii(NextSlot(), line); }  // ASCII only
  // The index of the next line, the buffer grown by the chunk rule.
  std::size_t NextSlot() { return NextLineSlot(count, lines); }
  // Empties the buffer and frees its storage. Lines already handed to the file cannot be taken
  // back: a streamed save gives up instead.
  void Drop();
  // About one line per element and half as many attribute lines again, some 40 bytes each: room
  // for them up front spares a big buffer repeated growth. The chunks of the buffer's length stay
  // as they are; only its capacity is set aside.
  void ReserveFor(int32_t entries);

  // The element commands' writer into this buffer.
  TElementWriter ElementWriter() { return TElementWriter(count, lines, RealTexts()); }
  // Made on first use.
  TRealTextCache& RealTexts() {
    if (!realTexts_) realTexts_ = std::make_unique<TRealTextCache>();
    return *realTexts_;
  }

  // Lines are built here before they are sent; lines known to be ASCII (numbers, attribute
  // commands) as bytes.
  std::u16string line;
  std::string asciiLine;

  // Set during a streamed save: hands the lines to the file and empties the buffer.
  std::function<void()> drain;
  bool drainStopped = false;  // the buffer was dropped while it was drained

 private:
  std::unique_ptr<TRealTextCache> realTexts_;
};

}  // namespace jww
