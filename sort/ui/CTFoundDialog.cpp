/*
 * Builds the whole report once, in the constructor, from a finished StringSearchResult; nothing
 * refreshes it later. Rows of caption and value go into a grid, followed by a message line, a
 * group for the damaged count and, if there were failures, a read-only list of them. The value
 * labels take their ids from CTSearchingDialog, so a count has the same object name in both
 * windows.
 */
#include "sort/ui/CTFoundDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "sort/ui/CTSearchingDialog.h"
#include "sort/ui/SearchDialogTexts.h"

namespace taruvo {

CTFoundDialog::CTFoundDialog(const StringSearchResult& result, const std::u16string& expressionText, bool exclude,
                             QWidget* parent)
    : QDialog(parent) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("検索終了"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // A captionId of 0 leaves the caption without an object name. The value is forced to plain text
  // because a QLabel otherwise guesses the format, and an expression holding something like <b>
  // would be rendered as markup.
  const auto addRow = [&](const QString& caption, int id, const QString& text, int captionId = 0) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    if (captionId != 0) label->setObjectName(IdName(captionId));
    auto* value = new QLabel(text);
    value->setObjectName(IdName(id));
    value->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
  };
  addRow(QStringLiteral("検索文字列"), CTSearchingDialog::kExpressionId, ToQString(expressionText));
  addRow(QStringLiteral("検索したアーティクル数"), CTSearchingDialog::kProcessedId, QString::number(result.processed));
  addRow(exclude ? QString::fromUtf16(kRemainingCountLabel) : QString::fromUtf16(kFoundCountLabel), CTSearchingDialog::kFoundId,
         QString::number(result.found), CTSearchingDialog::kFoundLabelId);
  layout->addLayout(grid);
  // An exclude search that ends at 0 gets an empty line here, since its count is of what remains.
  auto* message = new QLabel(!exclude && result.found == 0 ? QString::fromUtf16(kNotFoundMessage) : QString());
  message->setObjectName(IdName(kMessageId));
  layout->addWidget(message);
  QLabel* damaged = nullptr;
  // MakeDamagedGroup sets the label pointer through its argument, so it has to run before the
  // count is written.
  QWidget* group = MakeDamagedGroup(damaged);
  damaged->setText(QString::number(result.damaged));
  group->setVisible(result.damaged > 0);
  layout->addWidget(group);
  // Mailboxes that could not be searched are named rather than counted as
  // searched with nothing found.
  if (!result.failures.empty()) {
    auto* failures = new QPlainTextEdit;
    failures->setObjectName(IdName(kFailuresId));
    failures->setReadOnly(true);
    QString text;
    for (const Failure& failure : result.failures) text += ToQString(failure.Message()) + QLatin1Char('\n');
    failures->setPlainText(text);
    layout->addWidget(failures);
  }
  layout->addWidget(MakeOkRow(this));
}

}  // namespace taruvo
