// The engine's own state (see StoreEngine.h).
#include "jww/engine/StoreEngine.h"

#include "jww/engine/PagesAhead.h"

namespace {

// Room kept for the next file once a file is read.
constexpr std::size_t kKeptLineBuffer = 1 << 16;

}  // namespace

jww::TTempReader::TTempReader(TJGdata& records, TLineDispatch& dispatch)
    : store_(records), dispatch_(dispatch) {}

jww::TTempReader::~TTempReader() = default;

void jww::TTempReader::ReadTempLine(std::u16string_view line) {
  tokenizer_.Split(line);
  dispatch_.ReadTempTokens(tokenizer_);
}

void jww::TTempReader::ReleaseLineBuffers() {
  tokenizer_.Release(kKeptLineBuffer);
}

void jww::TTempReader::BeforeGrowing(const void* array, std::size_t bytes) {
  if (pagesAhead_ != nullptr) pagesAhead_->BeforeGrowing(array, bytes);
}
