/*
 * Keeps two stacks of steps: undoing moves the newest done step to the undone ones, redoing moves
 * it back, and the caller applies the returned copy to the tables. Recording or extending a step
 * empties the undone stack.
 */
#include "window/TableEditHistory.h"

#include <algorithm>

void TTableEditHistory::Record(TTableEdit edit) {
  if (edit.Cells.empty() && !edit.Comment && edit.OtherTables.empty()) return;
  undone_.clear();
  done_.push_back(std::move(edit));
  if (done_.size() > kMaxSteps) done_.pop_front();
}

void TTableEditHistory::ExtendLast(const std::vector<TCellChange>& changes) {
  if (done_.empty()) return;
  std::vector<TCellChange>& cells = done_.back().Cells;
  for (const TCellChange& change : changes) {
    const auto same = std::find_if(cells.begin(), cells.end(), [&](const TCellChange& c) {
      return c.Col == change.Col && c.Row == change.Row;
    });
    // A cell changed from 5 to 7 and then to 9 stays one change, 5 to 9, so one undo brings back
    // 5.
    if (same != cells.end()) {
      same->After = change.After;
    } else {
      cells.push_back(change);
    }
  }
  undone_.clear();
}

std::optional<TTableEdit> TTableEditHistory::Undo() {
  if (done_.empty()) return std::nullopt;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return undone_.back();
}

std::optional<TTableEdit> TTableEditHistory::Redo() {
  if (undone_.empty()) return std::nullopt;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return done_.back();
}
