// What the user changed in the tables, step by step, for undo and redo: each step holds the
// cells it changed with their values before and after, the tab whose table they belong to, and
// the cells to select when it is undone or redone. One step per user action: a committed cell,
// a bulk value typed into the field, a paste, a delete, a cleared column, a table read from a
// file or copied from another, all twenty tables read from one file.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "window/StringGridModel.h"

struct TCellChange {
  int Col = 0;
  int Row = 0;
  int32_t Before = -1;
  int32_t After = -1;
};

// A table read from a file or copied from another brings its comment along.
struct TCommentChange {
  std::u16string Before;
  std::u16string After;
};

// What one step changed in a table not on show (all twenty read from one file): column 1 of a
// cell is the layer group, column 2 the layer, as in the grid.
struct TOtherTableEdit {
  int Tab = 0;  // 0 to 19, never the step's own
  std::vector<TCellChange> Cells;
  std::optional<TCommentChange> Comment;
};

struct TTableEdit {
  int Tab = 0;     // 0 to 19
  TGridRect Area;  // selected again on undo and redo
  std::vector<TCellChange> Cells;
  std::optional<TCommentChange> Comment;
  std::vector<TOtherTableEdit> OtherTables;
};

class TTableEditHistory {
 public:
  // Enough for a working session; the oldest steps go first.
  static constexpr std::size_t kMaxSteps = 1000;

  // A new step; steps undone before it can no longer be redone. A step without changes is none.
  void Record(TTableEdit edit);
  // Further changes of the same action join the last step (each cell keeps its first Before).
  void ExtendLast(const std::vector<TCellChange>& changes);
  const TTableEdit* Last() const { return done_.empty() ? nullptr : &done_.back(); }

  // The step to undo (apply the Before values) or redo (apply the After values), or nothing.
  std::optional<TTableEdit> Undo();
  std::optional<TTableEdit> Redo();

 private:
  std::deque<TTableEdit> done_;
  std::vector<TTableEdit> undone_;
};
