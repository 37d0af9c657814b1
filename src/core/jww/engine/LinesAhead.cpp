// Writing the whole store back with its element lines formatted on a second thread while the
// writing thread writes. Formatting numbers is most of the work of writing back, and an
// element's lines depend on nothing written before them; the attribute lines, which do, stay on
// the writing thread. The helper formats chunks of entries into slots of its own (lines, not a
// whole store), the writing thread copies their lines, formats in place the chunks the helper
// has not begun and hands the lines on to the file.
#include "jww/engine/LinesAhead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jww/JwwGaibu.h"

namespace jww {

struct TLinesAhead::TSlot {
  int32_t count = 0;  // lines in use
  TMemLines lines;
  TRealTextCache realTexts;
  std::vector<uint32_t> ends;  // per entry: the line count after it
};

TLinesAhead::TLinesAhead(const TJGdata& source, std::span<const std::string_view> lineTexts,
                         int32_t entries, int32_t chunk)
    : chunk_(chunk),
      helper_(std::make_unique<TChunkHelper<TSlot>>(
          chunk > 0 ? (entries + chunk - 1) / chunk : 0,
          [&source, lineTexts, entries, chunk](int32_t c, TSlot& slot) {
            slot.count = 0;
            slot.lines.clear();
            slot.ends.clear();
            TElementWriter writer(slot.count, slot.lines, slot.realTexts);
            const int64_t end = std::min<int64_t>(entries, int64_t{c + 1} * chunk);
            for (int64_t p = int64_t{c} * chunk; p < end; ++p) {
              const TJwwEntNo& e = source.EntNo[static_cast<std::size_t>(p)];
              WriteElement(writer, source, lineTexts, e.yn, e.no);
              slot.ends.push_back(static_cast<uint32_t>(slot.count));
            }
          })) {}

TLinesAhead::~TLinesAhead() = default;

bool TLinesAhead::At(int32_t position) {
  position_ = position;
  if (chunk_ <= 0) return false;
  if (position % chunk_ == 0) slot_ = helper_->Take(position / chunk_);
  return slot_ != nullptr;
}

void TLinesAhead::SendTo(TOutputBuffer& out) const {
  const std::size_t entry = static_cast<std::size_t>(position_ % chunk_);
  const std::size_t begin = entry == 0 ? 0 : slot_->ends[entry - 1];
  for (std::size_t k = begin; k < slot_->ends[entry]; ++k)
    out.lines.store(out.NextSlot(), slot_->lines, k);
}

void WriteElement(TElementWriter& writer, const TJGdata& source,
                  std::span<const std::string_view> lineTexts, int32_t kind, int32_t i) {
  const auto k = static_cast<std::size_t>(i);
  const std::string_view text =
      kind == jkLine && i >= 0 && k < lineTexts.size() ? lineTexts[k] : std::string_view();
  if (!text.empty() && i < source.EntLineN && k < source.EntLine.size()) {
    const TJwwEntLine& r = source.EntLine[k];
    writer.LineAsWritten(r.x1, r.y1, r.x2, r.y2, text);
  } else {
    writer.Element(source, kind, i);
  }
}

}  // namespace jww
