// A piece of a file read in chunks: a second thread classifies the lines of the chunks ahead of
// the reading thread, reads the numbers of line records and splits the other lines into tokens;
// the reading thread takes them in order and runs only the dispatch, which depends on the lines
// before. These are the helper's buffers, kept from one piece of a file to the next.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ChunkHelper.h"
#include "RecentConversions.h"
#include "Worker.h"
#include "jww/TempLineTokenizer.h"
#include "jww/engine/StoreEngine.h"

namespace jww::engine {

// How a line of bytes is read: decoded and tokenized, tokenized as it is (ASCII), taken as a line
// record whose four numbers are already known, or not at all.
enum class TLineForm : unsigned char { Text, Tokens, LineRecord, Nothing };

using TRecentDecodes = TRecentConversions<char, char16_t>;

// The lines of one chunk as the helper thread leaves them for the reading thread: classified,
// line records with their numbers, keyword lines and lines that are not ASCII (decoded first)
// split into tokens with their reals.
struct TLineChunk {
  struct TLine {
    // A line record: where its text as the writer prints it stands in the chunk's bytes (length
    // 0 when the writer prints it otherwise). Keyword or decoded line: its first token in
    // `tokens` and how many. Anything else: where it stands in the chunk's bytes.
    std::size_t start;
    std::size_t length;
    TLineForm form;
  };
  struct TToken {
    std::size_t start, length;  // in `tokenChars`
  };
  std::vector<TLine> lines;
  std::vector<double> numbers;  // four per line record
  std::u16string texts;         // the line being decoded
  std::vector<TToken> tokens;
  // The characters of the tokens, one after the other, as the tokenizer writes them; its length
  // is the most a chunk has needed, not what this one uses.
  std::u16string tokenChars;
  std::vector<double> reals;  // per token, its value as a real (the dispatch asks for most)
  TRecentDecodes recent;
  TTempLineTokenizer tokenizer;  // the helper's own
};

}  // namespace jww::engine

struct jww::TTempReader::TReadSlots {
  TChunkHelper<jww::engine::TLineChunk>::TSlots slots;
  TWorker helper;  // prepares the chunks of every piece
  TWorker pages;   // backs the pages ahead of every piece
};
