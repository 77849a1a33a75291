/*
 * Builds a parentless widget whose grid holds a caption and a count starting at 0, with a wrapping
 * note below that spans both columns.
 */
#include "sort/ui/SearchDialogTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include "foundation/ui/ControlNames.h"

namespace taruvo {

// The caller must parent or delete the group; count points to a label the group owns.
QWidget* MakeDamagedGroup(QLabel*& count) {
  auto* group = new QWidget;
  group->setObjectName(IdName(3006));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Uキャッシュ破損数")), 0, 0);
  count = new QLabel(QStringLiteral("0"));
  count->setObjectName(IdName(1376));
  grid->addWidget(count, 0, 1);
  auto* note = new QLabel(QStringLiteral(
      "Ｕキャッシュが破損していても検索はできますが遅くなります。[ファイル]-[保守]で「Uキャッシュのチェック・修復」を"
      "行うと検索が速くなります。"));
  note->setObjectName(IdName(1377));
  note->setWordWrap(true);
  grid->addWidget(note, 1, 0, 1, 2);
  return group;
}

}  // namespace taruvo
