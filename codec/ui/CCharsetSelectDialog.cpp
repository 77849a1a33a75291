/*
 * Lets the user pick the charset of a text while a preview shows how the text reads in it. The
 * caller sets the code page and sample, and the first show builds the selection from that code
 * page. After that a radio click or list change runs UpdateControls, which reads the widgets into
 * m_selection and converts the sample again when the code page differs. m_codePage keeps the
 * preset until accept replaces it, so a cancelled dialog still reports the preset.
 */
#include "codec/ui/CCharsetSelectDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "codec/textfile/CharsetChooser.h"
#include "codec/ui/CEncodeComboBox.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

const char16_t* const kRadioTexts[CharsetSelection::kRadioCount] = {
    u"&Shift-JIS", u"&JIS", u"&EUC-JP", u"UTF-&7", u"UTF-&8", u"&Unicode", u"Unicode&BE", u"他(&O)→",
};

}  // namespace

// The 932 given to m_selection only holds until InitDialog builds the selection again from
// m_codePage.
CCharsetSelectDialog::CCharsetSelectDialog(bool askEncoding, QWidget* parent)
    : QDialog(parent), m_askEncoding(askEncoding), m_selection(askEncoding, 932) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("文字コードの選択"));
  BuildControls();
}

void CCharsetSelectDialog::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* radioRow = new QGridLayout;
  m_radios = new QButtonGroup(this);
  for (int i = 0; i < CharsetSelection::kRadioCount; ++i) {
    auto* radio = new QRadioButton(ToQString(kRadioTexts[i]));
    radio->setObjectName(IdName(kRadioIds[i]));
    // The button id is the radio index, so checkedId can go straight to SetRadio.
    m_radios->addButton(radio, i);
    // Four buttons to a row: index 5 lands in row 1, column 1, and index 7 in row 1, column 3,
    // just left of the list.
    radioRow->addWidget(radio, i / 4, i % 4);
  }
  m_charsetList = new QComboBox;
  m_charsetList->setObjectName(IdName(kCharsetListId));
  radioRow->addWidget(m_charsetList, 1, 4);
  layout->addLayout(radioRow);

  m_preview = new QPlainTextEdit;
  m_preview->setObjectName(IdName(kPreviewId));
  m_preview->setReadOnly(true);
  m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* previewLabel = new QLabel(
      QStringLiteral("テスト表示(&T)　文字化けがある場合は上の文字コードの選択を変えてみてください。"));
  previewLabel->setBuddy(m_preview);
  layout->addWidget(previewLabel);
  layout->addWidget(m_preview, 1);

  auto* encodingRow = new QHBoxLayout;
  m_encodingLabel = new QLabel(QStringLiteral("出力ファイルの文字コード(&F)"));
  m_encodingLabel->setObjectName(IdName(kEncodingLabelId));
  m_encodingCombo = new CEncodeComboBox;
  m_encodingCombo->setObjectName(IdName(kEncodingComboId));
  m_encodingLabel->setBuddy(m_encodingCombo);
  encodingRow->addWidget(m_encodingLabel);
  encodingRow->addWidget(m_encodingCombo);
  encodingRow->addStretch();
  layout->addLayout(encodingRow);

  layout->addWidget(new DialogButtonRow(this, kHelpId, &CCharsetSelectDialog::helpRequested));

  connect(m_radios, &QButtonGroup::idClicked, this, [this](int) { UpdateControls(); });
  connect(m_charsetList, &QComboBox::currentIndexChanged, this, [this](int) { UpdateControls(); });
  resize(640, 420);
}

void CCharsetSelectDialog::SetSample(std::string_view sample) {
  m_sample.assign(sample.substr(0, kCharsetSampleBytes));
  // Forces the next UpdateControls to convert, even when the code page is unchanged.
  m_previewShown = false;
}

void CCharsetSelectDialog::showEvent(QShowEvent* event) {
  // Waiting for the first show lets SetCodePage and SetSample take effect; a later show keeps the
  // user's choice.
  if (!m_initialised) InitDialog();
  QDialog::showEvent(event);
}

void CCharsetSelectDialog::InitDialog() {
  m_initialised = true;
  m_selection = CharsetSelection(m_askEncoding, m_codePage);
  m_radios->button(m_selection.Radio())->setChecked(true);
  if (m_askEncoding) {
    m_encodingCombo->Fill(kTextUtf16LE);
  } else {
    m_encodingLabel->hide();
    m_encodingLabel->setEnabled(false);
    m_encodingCombo->hide();
    m_encodingCombo->setEnabled(false);
  }
  {
    // Adding the first item makes row 0 current. Unblocked, that would run UpdateControls and put
    // row 0 into m_selection before ListRow is read below.
    const QSignalBlocker quiet(m_charsetList);
    m_charsetList->clear();
    for (const std::string& name : CharsetSelection::ListedNames()) {
      m_charsetList->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    m_charsetList->setCurrentIndex(m_selection.ListRow());
  }
  UpdateControls();
}

void CCharsetSelectDialog::ReadControls() {
  // checkedId is -1 while no button is checked; that counts as the list choice.
  m_selection.SetRadio(m_radios->checkedId() < 0 ? CharsetSelection::kOtherRadio : m_radios->checkedId());
  m_selection.SetListRow(m_charsetList->currentIndex());
}

void CCharsetSelectDialog::UpdateControls() {
  ReadControls();
  const bool other = m_selection.Radio() == CharsetSelection::kOtherRadio;
  m_charsetList->setVisible(other);
  m_charsetList->setEnabled(other);
  if (m_askEncoding) {
    // The combo is read first because a change made in it does not run this method; FollowInput
    // then starts from the user's latest choice.
    m_selection.SetEncoding(m_encodingCombo->GetEncoding());
    m_selection.FollowInput();
    m_encodingCombo->SelectEncoding(m_selection.Encoding());
  }
  // Converting a whole MiB again is only worth it when the charset changed.
  const int codePage = m_selection.SelectedCodePage();
  if (m_previewShown && codePage == m_previewCodePage) return;
  m_preview->setPlainText(ToQString(MakeCharsetPreview(m_sample, codePage)));
  m_previewCodePage = codePage;
  m_previewShown = true;
}

void CCharsetSelectDialog::accept() {
  ReadControls();
  m_codePage = m_selection.SelectedCodePage();
  // Taken from the combo itself, since m_selection may still hold the encoding of the last
  // UpdateControls.
  if (m_askEncoding) m_encoding = m_encodingCombo->GetEncoding();
  QDialog::accept();
}

}  // namespace taruvo
