// The file maintenance's options dialog.
#include "migrate/ui/CFileMaintainDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/SentenceLabel.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

// Collects the options of a file maintenance run and turns them into a FileMaintenanceChoice. The
// constructor lays out the boxes with their notes, fills the six date fields from clearNew and
// connects the boxes that depend on one another. Each of those toggles ends in FollowBoxes, which
// enables or disables the dependent controls. accept() reads the boxes, has the date checked when
// it is wanted, and stores the choice and closes only if nothing was refused.
QLabel* MaintainNote(const char* text) {
  auto* label = new QLabel;
  label->setIndent(20);
  LayOutProse(*label, QString::fromUtf8(text), ProseLineLimit(nullptr) - 20);
  return label;
}

// Used from the constructor's initialiser list, so the boxes exist before its body places and
// connects them. They get their parent from the layout.
QCheckBox* MaintainBox(const char* text, int id) {
  auto* box = new QCheckBox(QString::fromUtf8(text));
  box->setObjectName(IdName(id));
  return box;
}

}  // namespace

CFileMaintainDialog::CFileMaintainDialog(int64_t clearNew, std::function<int64_t()> now, QWidget* parent)
    : QDialog(parent),
      m_now(std::move(now)),
      m_autoDelete(MaintainBox("自動削除(&D)", kAutoDeleteId)),
      m_freeSpace(MaintainBox("ファイルスペースの解放(&F)", kFreeSpaceId)),
      m_checkCache(MaintainBox("Uキャッシュのチェック・修復(&U)", kCheckCacheId)),
      m_recreateCache(MaintainBox("Uキャッシュの再作成(&Q)", kRecreateCacheId)),
      m_newSince(MaintainBox("指定日時より後に読み取ったアーティクルを新規アーティクルにする(&N)", kNewSinceId)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("ファイル保守"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral(
      "すべてのログファイルをスキャンし、コントロールセンターのマーク情報を復旧します。\r\n加えて、以下の処理を行うことができます。"));
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addWidget(m_autoDelete);
  layout->addWidget(MaintainNote("自動削除の条件を満たしているのに削除されていないアーティクルが見つかった場合は削除します。"));
  layout->addWidget(m_freeSpace);
  layout->addWidget(MaintainNote(
      "アーティクル削除などにより不要になったスペースがある場合は解放します。\r\nこの項目にチェックをつける場合は「Uキャッシュのチェック・修復」にもチェックをつけてUキャッシュのスペースも解放することをおすすめします。"));
  layout->addWidget(m_checkCache);
  layout->addWidget(MaintainNote(
      "メールの表示や検索を高速化するためのUキャッシュに破損や欠落があれば修復します。また、Uキャッシュの中に不要なスペースがあれば解放します。"));
  auto* recreateRow = new QVBoxLayout;
  // The left margin sets this box under the cache check it depends on.
  recreateRow->setContentsMargins(20, 0, 0, 0);
  recreateRow->addWidget(m_recreateCache);
  layout->addLayout(recreateRow);
  layout->addWidget(m_newSince);
  layout->addWidget(MaintainNote("アクセス時に間違えて「新規アーティクルマークをクリア」にチェックを入れてしまった場合に新規マークを回復できます。"));
  auto* dateRow = new QGridLayout;
  const char* const units[] = {"年", "月", "日", "時", "分", "秒以降を新規とする"};
  const MaintenanceDate start = MaintenanceDateFromMoment(clearNew);
  const int values[] = {start.year, start.month, start.day, start.hour, start.minute, start.second};
  // Field i takes grid column 2i and its unit column 2i + 1, so the day (i = 2) is in column 4 and
  // its unit in 5. The ids run on from kYearId in the same order, which accept() also relies on.
  for (int i = 0; i < 6; ++i) {
    m_date[i] = new QLineEdit(QString::number(values[i]));
    m_date[i]->setObjectName(IdName(kYearId + i));
    // The validator only limits typing. An empty field or a lone "-" can still stand there when OK
    // is pressed, so accept() converts and checks again.
    m_date[i]->setValidator(new QIntValidator(-1, 99999, m_date[i]));
    m_date[i]->setMaximumWidth(i == 0 ? 60 : 40);
    dateRow->addWidget(m_date[i], 0, 2 * i);
    dateRow->addWidget(new QLabel(QString::fromUtf8(units[i])), 0, 2 * i + 1);
  }
  // The pairs fill columns 0 to 11; the empty column 12 takes the spare width and keeps them
  // together on the left.
  dateRow->setColumnStretch(12, 1);
  layout->addLayout(dateRow);
  layout->addWidget(new QLabel(QStringLiteral("注意：この処理には時間がかかります。")));
  layout->addWidget(new DialogButtonRow(this, 9, &CFileMaintainDialog::helpRequested));

  // Re-creation is offered only as part of the cache check, so its tick goes when the check's tick
  // goes.
  connect(m_checkCache, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) m_recreateCache->setChecked(false);
    FollowBoxes();
  });
  // This works in one direction: ticking the space release ticks the cache check too, but
  // unticking it leaves the check as it is, and the check can be unticked again afterwards.
  connect(m_freeSpace, &QCheckBox::toggled, this, [this](bool on) {
    if (on) m_checkCache->setChecked(true);
    FollowBoxes();
  });
  connect(m_newSince, &QCheckBox::toggled, this, [this] { FollowBoxes(); });
  // No toggled signal has fired yet, so this call sets the first state: the re-creation box and
  // the date fields are disabled.
  FollowBoxes();
}

void CFileMaintainDialog::FollowBoxes() {
  m_recreateCache->setEnabled(m_checkCache->isChecked());
  for (QLineEdit* field : m_date) field->setEnabled(m_newSince->isChecked());
  // A control that lost its focus with its enabled state hands it to the
  // dialog.
  if (QWidget* focus = focusWidget(); focus != nullptr && !focus->isEnabled()) setFocus();
}

void CFileMaintainDialog::accept() {
  // Filled as a local and copied to m_choice at the end, so a refused date leaves m_choice as it
  // was.
  FileMaintenanceChoice choice;
  choice.autoDelete = m_autoDelete->isChecked();
  choice.freeSpace = m_freeSpace->isChecked();
  choice.checkCache = m_checkCache->isChecked();
  choice.recreateCache = choice.checkCache && m_recreateCache->isChecked();
  choice.markNewSince = m_newSince->isChecked();
  // With the box unticked the date fields are not read, and whatever they hold cannot stop OK.
  if (choice.markNewSince) {
    int fields[6] = {};
    bool numbers = true;
    for (int i = 0; i < 6; ++i) {
      bool ok = false;
      // The fixed base 10 reads "08" as 8. An empty field fails the conversion, and one failure is
      // enough to refuse the whole date.
      fields[i] = m_date[i]->text().trimmed().toInt(&ok, 10);
      numbers = numbers && ok;
    }
    // CheckMaintenanceDate is called only with six real numbers; otherwise the result is built
    // here with the invalid-date message. Without a clock function the current time passed is 0.
    const MaintenanceDateCheck check =
        numbers ? CheckMaintenanceDate({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]},
                                       m_now ? m_now() : 0)
                : MaintenanceDateCheck{std::nullopt, kMaintenanceDateInvalid};
    // Returning without QDialog::accept() keeps the dialog open with the entries intact, and the
    // focus goes to the year.
    if (!check.moment) {
      CurrentPrompt().Message(check.refusal, UserPrompt::Kind::Warning);
      m_date[0]->setFocus();
      return;
    }
    choice.newSince = *check.moment;
  }
  m_choice = choice;
  QDialog::accept();
}

}  // namespace taruvo
