// The server-mails dialog's list model.
#include "transfer/ui/ServerMailListModel.h"

#include <algorithm>

namespace taruvo {

namespace {

// Serves the rows to a table view and puts off the costly texts until they are needed. SetRows
// replaces the rows and computes the states, data() calls the filler the first time a row's other
// columns are asked for, and RowFlagsChanged renews two texts of a row already filled. Rows,
// states and texts are parallel vectors with one entry per row. These headers follow the order of
// the Column enum.
const std::array<const char16_t*, ServerMailListModel::kColumnCount> kServerMailHeaders = {
    u"状態", u"ダウンロード", u"×削除", u"日時", u"タイトル", u"送信者", u"サイズKB", u"uidl"};

}  // namespace

ServerMailListModel::ServerMailListModel(Filler filler, QObject* parent)
    : QAbstractTableModel(parent), m_filler(std::move(filler)) {}

// The model keeps the pointers without owning the items, so they must stay alive until the next
// SetRows or the model's end.
void ServerMailListModel::SetRows(std::vector<CAMDItem*> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  m_states.clear();
  for (const CAMDItem* row : m_rows) m_states.push_back(QString::fromStdU16String(ServerMailStateText(row->Flags)));
  m_texts.assign(m_rows.size(), std::nullopt);
  endResetModel();
}

// The index must be that of an existing row; it is not checked here. Download and Delete are
// neighbouring columns, so one range covers both.
void ServerMailListModel::RowFlagsChanged(int index, QString download, QString deleteText) {
  auto& texts = m_texts[static_cast<size_t>(index)];
  if (!texts) return;  // filled with the new flags when first asked for
  (*texts)[Download] = std::move(download);
  (*texts)[Delete] = std::move(deleteText);
  emit dataChanged(this->index(index, Download), this->index(index, Delete), {Qt::DisplayRole});
}

int ServerMailListModel::FilledRowCount() const {
  return static_cast<int>(std::count_if(m_texts.begin(), m_texts.end(), [](const auto& t) { return t.has_value(); }));
}

int ServerMailListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a question about a cell's children, and a flat table has none.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ServerMailListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ServerMailListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<size_t>(index.row());
  if (role == Qt::TextAlignmentRole && index.column() == SizeKb) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  // Other roles leave before the filler is reached, so a view asking for fonts or colours does not
  // cause a row to be read.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (index.column() == State) return m_states[row];
  // One call fills the whole row, and the result is kept for its later cells. m_texts is mutable
  // because data() is const.
  if (!m_texts[row]) m_texts[row] = m_filler(*m_rows[row]);
  return (*m_texts[row])[static_cast<size_t>(index.column())];
}

QVariant ServerMailListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
  return QString::fromStdU16String(kServerMailHeaders[static_cast<size_t>(section)]);
}

}  // namespace taruvo
