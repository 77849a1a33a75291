// "ツールバー設定": which catalogue buttons the toolbars show and in what
// order, with gaps and bar breaks, the button size and, through
// "ツールバーの配置", the side each of the first five bars docks to. OK writes
// the choices into the layout; Cancel leaves it untouched.
#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <functional>
#include <memory>

#include "appcore/settings/CToolBarCustomizeData.h"
#include "options/toolbar/CBitmapButtonListBox.h"
#include "options/toolbar/ToolBarEditList.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;

namespace taruvo {

// "ツールバーの配置": for バー1 to バー5 the side 上, 下, 左 or 右 (0-3; -1 none).
class CToolBarAlignDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CToolBarAlignDialog(QWidget* parent = nullptr);
  std::array<std::int32_t, 5> values{-1, -1, -1, -1, -1};

  int exec() override;

 public slots:
  void accept() override;

 private:
  std::array<QButtonGroup*, 5> m_groups{};
};

class CToolBarDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpId = 57670;

  // layout outlives the dialog and changes only on OK; icon gives a
  // catalogue button's image (none: no images).
  CToolBarDialog(CToolBarCustomizeData& layout, std::function<QIcon(int index)> icon = {},
                 QWidget* parent = nullptr);
  ~CToolBarDialog() override;

  const ToolBarEditList& List() const { return m_list; }
  CToolBarAlignDialog& AlignDialog() { return *m_align; }

 public slots:
  void accept() override;

 signals:
  // "ヘルプ" pressed (the button is greyed while nothing listens).
  void helpRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillShown(int select);
  void FillAvailable(std::uint32_t select);
  void UpdateButtons();
  void ShowDescription(const QListWidget* list);
  void LoadSizes();
  void InsertId(std::uint32_t id, bool fromAvailable);
  void RemoveSelected();
  void MoveSelected(bool up);

  CToolBarCustomizeData& m_layout;
  std::function<QIcon(int)> m_icon;
  ToolBarEditList m_list;
  std::unique_ptr<CToolBarAlignDialog> m_align;
  CBitmapButtonListBox* m_shownList;
  CBitmapButtonListBox* m_availableList;
  QLabel* m_description;
  QButtonGroup* m_size;
  QPushButton *m_up, *m_down, *m_insert, *m_remove;
};

}  // namespace taruvo
