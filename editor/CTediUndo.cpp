// Adding, undoing and redoing actions.
#include "editor/CTediUndo.h"

#include "editor/CTediData.h"

namespace taruvo {

// Keeps a linear history with one cursor, m_current: actions up to it are carried out, those after
// it can be redone. Add cuts off the redoable tail, trims old actions by the lines they hold and
// moves the cursor to the new action. Undo and Redo move the cursor by one, replay the action's
// records on the data and hand back the caret state stored with it.
size_t CTediUndoAction::StoredLines() const {
  size_t total = 0;
  for (const auto& record : records) total += record->removed.size() + record->inserted.size();
  return total;
}

void CTediUndoList::Clear() {
  m_actions.clear();
  m_current = -1;
}

void CTediUndoList::Add(std::unique_ptr<CTediUndoAction> action) {
  if (action->notUndoable) {
    Clear();
    return;
  }
  // With five actions and m_current 2, indexes 3 and 4 go; with -1 the whole history goes.
  m_actions.erase(m_actions.begin() + (m_current + 1), m_actions.end());
  // The bound counts the history as it was, from the newest action back;
  // the action at which the total passes the bound stays, everything older
  // goes. The new action is not counted: however large (a big paste), it
  // takes no earlier edit out of reach.
  size_t total = 0;
  // Actions holding 200, 400 and 300 lines, oldest first: 300, then 700 passes 500 at index 1, so
  // only index 0 is dropped.
  for (size_t i = m_actions.size(); i-- > 0;) {
    total += m_actions[i]->StoredLines();
    if (total > kMaxStoredLines) {
      m_actions.erase(m_actions.begin(), m_actions.begin() + static_cast<ptrdiff_t>(i));
      break;
    }
  }
  m_actions.push_back(std::move(action));
  m_current = static_cast<ptrdiff_t>(m_actions.size()) - 1;
}

bool CTediUndoList::Undo(CTediData& data, CaretState& state) {
  if (m_current < 0) return false;
  const CTediUndoAction& action = *m_actions[static_cast<size_t>(m_current)];
  --m_current;
  // Last record first: a record's line number holds only once the changes made after it are taken
  // back.
  for (size_t i = action.records.size(); i-- > 0;) {
    const CTediUndoData& record = *action.records[i];
    switch (record.kind) {
      case CTediUndoData::kInsertOne:
        data.DeleteLines(record.first, 1, nullptr);
        break;
      case CTediUndoData::kInsertMany:
        data.DeleteLines(record.first, record.count, nullptr);
        break;
      case CTediUndoData::kDelete:
        data.InsertLines(record.first, record.count, &record.removed, nullptr);
        break;
      case CTediUndoData::kReplace:
        // Puts in a copy, since the record must keep its own line for the next undo.
        data.ReplaceLine(record.first, std::make_unique<CTediLineData>(*record.removed[0]), nullptr);
        break;
    }
  }
  state = action.before;
  return true;
}

bool CTediUndoList::Redo(CTediData& data, CaretState& state) {
  if (!CanRedo()) return false;
  ++m_current;
  const CTediUndoAction& action = *m_actions[static_cast<size_t>(m_current)];
  for (const auto& recordPtr : action.records) {
    const CTediUndoData& record = *recordPtr;
    switch (record.kind) {
      case CTediUndoData::kInsertOne:
        data.InsertLine(record.first, std::make_unique<CTediLineData>(*record.inserted[0]), nullptr);
        break;
      case CTediUndoData::kInsertMany:
        data.InsertLines(record.first, record.count, &record.inserted, nullptr);
        break;
      case CTediUndoData::kDelete:
        data.DeleteLines(record.first, record.count, nullptr);
        break;
      case CTediUndoData::kReplace:
        data.ReplaceLine(record.first, std::make_unique<CTediLineData>(*record.inserted[0]), nullptr);
        break;
    }
  }
  state = action.after;
  return true;
}

}  // namespace taruvo
