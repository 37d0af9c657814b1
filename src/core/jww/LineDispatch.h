// What a line read from the exchange file means: the element store's dispatch, which the
// reading machinery (engine/StoreEngine.h) asks line by line in the file's order. The reader
// finds, decodes and splits the lines; only the dispatch knows the keywords.
#pragma once

class TTempLineTokenizer;

namespace jww {

class TLineDispatch {
 public:
  // The line that `tokens` split last; `reals`, when given, holds the value of each token as
  // TokenReal reads it, worked out ahead on another thread.
  virtual void ReadTempTokens(const TTempLineTokenizer& tokens, const double* reals = nullptr) = 0;
  // Four numbers that no keyword took.
  virtual void ReadLineRecord(double x1, double y1, double x2, double y2) = 0;

 protected:
  ~TLineDispatch() = default;
};

}  // namespace jww
