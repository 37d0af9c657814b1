// The engine's own state (see StoreEngine.h).
#include "jww/engine/StoreEngine.h"

#include "jww/engine/PagesAhead.h"

namespace {

// Room kept for the next file once a file is read.
constexpr std::size_t kKeptLineBuffer = 1 << 16;

}  // namespace

TJGdata::TEngine::TEngine(TJGdata& store) : store_(store) {}

TJGdata::TEngine::~TEngine() = default;

void TJGdata::TEngine::ReleaseLineBuffers() {
  tokenizer_.Release(kKeptLineBuffer);
}

void TJGdata::TEngine::BeforeGrowing(const void* array, std::size_t bytes) {
  if (pagesAhead_ != nullptr) pagesAhead_->BeforeGrowing(array, bytes);
}
