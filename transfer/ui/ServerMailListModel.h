// The list of the server-mails dialog: the rows of the chosen month, the
// state column at once and every other column only when the view first
// asks for a row (its title and sender come from a stored header file).
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "transfer/servermails/ServerMailRows.h"

namespace taruvo {

class ServerMailListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 8;
  enum Column { State, Download, Delete, Date, Subject, Sender, SizeKb, Uidl };
  using RowTexts = std::array<QString, kColumnCount>;
  // Fills every column of a row but the state.
  using Filler = std::function<RowTexts(const CAMDItem&)>;

  explicit ServerMailListModel(Filler filler, QObject* parent = nullptr);

  void SetRows(std::vector<CAMDItem*> rows);
  CAMDItem* Row(int index) const { return m_rows[static_cast<size_t>(index)]; }
  // After a row's flags changed: its download and delete texts again.
  void RowFlagsChanged(int index, QString download, QString deleteText);
  // How many rows have had their texts filled (the rest were never asked for).
  int FilledRowCount() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  Filler m_filler;
  std::vector<CAMDItem*> m_rows;
  std::vector<QString> m_states;
  mutable std::vector<std::optional<RowTexts>> m_texts;
};

}  // namespace taruvo
