// The editor's undo history: records of line changes, grouped into one
// action per user command, in a list bounded by the number of lines it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/CTediLineData.h"

namespace taruvo {

class CTediData;

// Caret, anchor and the first visible line and column (columns in UTF-16
// units within a line).
struct CaretState {
  int32_t caretLine = 0, caretColumn = 0;
  int32_t anchorLine = 0, anchorColumn = 0;
  int32_t firstLine = 0, firstColumn = 0;
  friend bool operator==(const CaretState&, const CaretState&) = default;
};

// One change of the lines.
struct CTediUndoData {
  enum Kind : int32_t { kInsertOne = 0, kInsertMany = 1, kDelete = 2, kReplace = 3 };
  int32_t first = 0;
  int32_t count = 0;
  Kind kind = kInsertOne;
  std::vector<std::unique_ptr<CTediLineData>> removed;   // kDelete: the lines; kReplace: the old line
  std::vector<std::unique_ptr<CTediLineData>> inserted;  // copies of the lines put in
};

// One user-level edit.
struct CTediUndoAction {
  std::vector<std::unique_ptr<CTediUndoData>> records;
  bool notUndoable = false;  // a record could not be made: the history no longer matches
  CaretState before;
  CaretState after;

  // Lines held by the records (removed plus inserted).
  size_t StoredLines() const;
};

class CTediUndoList {
 public:
  // Once the lines held before a new action, counted from the newest action
  // back, pass this, every older action is dropped.
  static constexpr size_t kMaxStoredLines = 500;

  // Appends a closed action; drops what could have been redone, and the old
  // actions beyond the bound. A not-undoable action empties the history.
  void Add(std::unique_ptr<CTediUndoAction> action);
  // Carry the current action back / the next one forward on data; state
  // receives the caret state to restore. False when there is nothing.
  bool Undo(CTediData& data, CaretState& state);
  bool Redo(CTediData& data, CaretState& state);
  bool CanUndo() const { return m_current >= 0; }
  bool CanRedo() const { return !m_actions.empty() && m_current + 1 < static_cast<ptrdiff_t>(m_actions.size()); }
  void Clear();
  size_t ActionCount() const { return m_actions.size(); }
  // Every line held (for rebuilding link runs).
  template <class F>
  void ForEachLine(F&& f) {
    for (auto& action : m_actions)
      for (auto& record : action->records) {
        for (auto& line : record->removed) f(*line);
        for (auto& line : record->inserted) f(*line);
      }
  }

 private:
  std::vector<std::unique_ptr<CTediUndoAction>> m_actions;  // oldest first
  ptrdiff_t m_current = -1;                                 // the last action carried out; -1 none
};

}  // namespace taruvo
