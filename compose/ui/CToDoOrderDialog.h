// Dialog 468 "予約順序変更": the order in which one account's reservations
// are sent. The list of titles moves one entry at a time; OK puts the
// reservations back in the new order, unless the list changed meanwhile.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace taruvo {

class ToDoListSaves;
class ToDoOrder;

class CToDoOrderDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 468;
  static constexpr int kHelpId = 57670;
  // Object names of the list and its two buttons (the dialog resource gives
  // them no ids of their own).
  static constexpr const char* kListName = "orderList";
  static constexpr const char* kDownName = "orderDown";
  static constexpr const char* kUpName = "orderUp";

  // order holds the collected reservations; OK applies it and saves.
  CToDoOrderDialog(ToDoOrder& order, ToDoListSaves& saves, QWidget* parent = nullptr);

 signals:
  void helpRequested();

 public slots:
  // Applies the order; when the list changed under the dialog, tells the
  // user and ends it as cancelled.
  void accept() override;

 private:
  void Move(bool down);
  void Fill();
  void UpdateButtons();

  ToDoOrder& m_order;
  ToDoListSaves& m_saves;
  QListWidget* m_list;
  QPushButton* m_down;
  QPushButton* m_up;
};

}  // namespace taruvo
