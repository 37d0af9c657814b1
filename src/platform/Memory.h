// Memory the program is about to fill.
#pragma once

#include <cstddef>

namespace platform {

// Has the system back the pages of a range that is about to be written, without changing what
// it holds, so that the thread that writes it later does not stop at every new page. Safe while
// other threads use the range. Does nothing where the system offers no such call; the first write
// to each page then does the same work.
void PrepareForWriting(void* data, std::size_t bytes);

}  // namespace platform
