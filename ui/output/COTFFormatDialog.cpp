// The text output's form and encoding.
#include "ui/output/COTFFormatDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"

namespace taruvo {

namespace {

// The encodings in the order of the list.
constexpr TextFileEncoding kOtfListed[] = {kTextUtf16LE, kTextUtf16BE, kTextUtf8, kTextShiftJis};

}  // namespace

// Label, list and group box start without a parent; the layout takes them into the dialog. An
// unlisted encoding leaves the list without a selection. Encoding() gives the user's choice only
// once accept() has run, while Format() holds the checked argument from here on.
COTFFormatDialog::COTFFormatDialog(int format, int encoding, QWidget* parent)
    : QDialog(parent), m_formats(new QButtonGroup(this)), m_encodingLabel(new QLabel(QStringLiteral("文字コード(&E)"))),
      m_encodings(new QComboBox) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("テキストファイル出力"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("出力形式(&F)"));
  auto* groupLayout = new QVBoxLayout(group);
  const char* const names[] = {"本文テキスト", "メッセージソース", "タルボ内部形式"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(names[i]));
    button->setObjectName(IdName(kFormatId + i));
    // The button's id is the format number, so checkedId() can be used as the format directly.
    m_formats->addButton(button, i);
    groupLayout->addWidget(button);
  }
  layout->addWidget(group);
  m_encodings->setObjectName(IdName(kEncodingId));
  // Same order as kOtfListed, because the list index is the only link between a name and its
  // encoding: index 2 is "UTF-8" and kTextUtf8.
  for (const char* name : {"Unicode", "Unicode big endian", "UTF-8", "Shift-JIS"}) {
    m_encodings->addItem(QString::fromLatin1(name));
  }
  m_encodingLabel->setBuddy(m_encodings);
  layout->addWidget(m_encodingLabel);
  layout->addWidget(m_encodings);
  layout->addWidget(new DialogButtonRow(this, 9, &COTFFormatDialog::helpRequested));

  m_format = format >= 0 && format <= 2 ? format : 0;
  m_formats->button(m_format)->setChecked(true);
  const auto* at = std::find(std::begin(kOtfListed), std::end(kOtfListed), encoding);
  m_encodings->setCurrentIndex(at == std::end(kOtfListed) ? -1 : static_cast<int>(at - std::begin(kOtfListed)));
  connect(m_formats, &QButtonGroup::idClicked, this, [this] { FollowFormat(); });
  // idClicked comes only from user clicks, not from setChecked() above, so the first state is set
  // by hand.
  FollowFormat();
}

void COTFFormatDialog::FollowFormat() {
  const bool text = m_formats->checkedId() == 0;
  // The casts give both pointers one type, which the braced list needs.
  for (QWidget* control : {static_cast<QWidget*>(m_encodingLabel), static_cast<QWidget*>(m_encodings)}) {
    control->setVisible(text);
    control->setEnabled(text);
  }
}

void COTFFormatDialog::accept() {
  // checkedId() is -1 when no button is checked; that becomes 0.
  m_format = std::max(m_formats->checkedId(), 0);
  const int index = m_encodings->currentIndex();
  m_encoding = index < 0 ? kTextUtf16LE : kOtfListed[index];
  QDialog::accept();
}

}  // namespace taruvo
