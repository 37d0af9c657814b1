// Memory the program is about to fill.
#pragma once

#include <cstddef>

namespace platform {

// Has the system back the pages of a range that is about to be written, without changing what
// it holds, so that the thread that writes it later does not stop at every new page. The range
// is read, so no other thread may write it meanwhile. Does nothing where the system offers no
// such call; the first write to each page then does the same work.
void PrepareForWriting(void* data, std::size_t bytes);

// Has the system back the pages of a range with large pages where it offers them: a big array
// that is filled through then costs a fraction of the page faults. Only for a range the program
// will fill: the first write anywhere in a large page makes all of it resident. Nothing changes
// in what the range holds.
void PreferLargePages(void* data, std::size_t bytes);

// Has the allocator sort out the blocks freed so far (and give what it can back to the system).
// Many small blocks freed by one thread for another otherwise wait in lists that the next large
// free, on whatever thread, has to go through first.
void TidyFreedMemory();

}  // namespace platform
