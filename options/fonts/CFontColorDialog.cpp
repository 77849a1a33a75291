// The shared fonts-and-colours page.
#include "options/fonts/CFontColorDialog.h"

#include <QColorDialog>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "appcore/customize/CustomColors.h"
#include "foundation/ui/FontFaces.h"
#include "foundation/ui/QtText.h"
#include "options/fonts/CResetColorDialog.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Edits the font, the two colours and the line spacing of the row selected in a list, writing
// straight through the pointers the row holds. OnInitDialog builds the controls and connects them;
// each handler fetches the row with Selected, changes its target and calls UpdateControls, which
// shows the row's present values again. The members for the controls stay null until OnInitDialog
// has run, so the code that can be reached earlier checks m_list first. The free functions convert
// between stored values and what Qt shows, and ChooseItemColor runs the colour chooser with its
// stored custom colours.
QString PointSizeText(std::int32_t tenths) {
  if (tenths % 10 == 0) return QString::number(tenths / 10);
  // 105 gives 10 and 5, shown as "10.5"; whole sizes such as 120 have left above as "12".
  return QStringLiteral("%1.%2").arg(tenths / 10).arg(std::abs(tenths % 10));
}

double SpacingFromText(const QString& text) {
  // The number the text begins with, after blanks: "1.5行" is 1.5.
  std::string bytes = text.toStdString();
  std::string_view rest(bytes);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  // from_chars accepts a minus sign but no plus sign, so a typed plus is skipped by hand.
  if (rest.starts_with('+')) rest.remove_prefix(1);
  double value = 0.0;
  // from_chars stops at the first character that does not fit and ignores the locale, so "1,5"
  // gives 1. NaN is caught here because clamp would hand it through.
  if (std::from_chars(rest.data(), rest.data() + rest.size(), value).ec != std::errc() || std::isnan(value)) return 0.0;
  // "7" becomes 3.0 and "-1" becomes 0.
  return std::clamp(value, 0.0, 3.0);
}

// Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
QColor ToQColor(ColorRef color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

ColorRef FromQColor(const QColor& color) {
  return MakeColorRef(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                      static_cast<std::uint8_t>(color.blue()));
}

bool ChooseItemColor(QWidget* parent, const std::filesystem::path& dataFolder, ColorRef& color) {
  const CustomColors stored = LoadCustomColors(dataFolder);
  // Qt keeps one set of custom colours for the whole application. Loading the stored ones before
  // each dialog also drops changes left behind by a cancelled one.
  for (int i = 0; i < static_cast<int>(stored.size()); ++i) QColorDialog::setCustomColor(i, ToQColor(stored[i]));
  QColorDialog dialog(ToQColor(color), parent);
  dialog.setObjectName(QStringLiteral("ChooseColor"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Cancel leaves both color and the file untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  color = FromQColor(dialog.selectedColor());
  CustomColors chosen{};
  for (int i = 0; i < static_cast<int>(chosen.size()); ++i) chosen[i] = FromQColor(QColorDialog::customColor(i));
  // A failed write loses only the custom colours: color is set already, so the user is told and
  // the choice still counts.
  if (!SaveCustomColors(dataFolder, chosen)) {
    CurrentPrompt().Message(u"COLORS.DATファイルに書き込めません。", UserPrompt::Kind::Error);
  }
  return true;
}

CFontColorDialog::CFontColorDialog(std::vector<FontColorRow> rows, std::filesystem::path dataFolder,
                                   ButtonAction action, QWidget* parent)
    : PropertyPage(parent), m_rows(std::move(rows)), m_dataFolder(std::move(dataFolder)), m_action(std::move(action)) {
  setObjectName(QString::number(kPageId));
  setWindowTitle(QStringLiteral("フォント・色"));
}

namespace {

QPushButton* FontPageButton(const char* name, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

void CFontColorDialog::OnInitDialog() {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* targetLabel = new QLabel(QStringLiteral("対象(&T)"));
  left->addWidget(targetLabel);
  m_list = MakeNamed<QListWidget>(QStringLiteral("Target"));
  targetLabel->setBuddy(m_list);
  for (const FontColorRow& row : m_rows) m_list->addItem(ToQString(row.label));
  left->addWidget(m_list);
  layout->addLayout(left, 1);

  auto* right = new QGridLayout;
  m_fontName = MakeNamed<QLabel>(QStringLiteral("FontName"));
  right->addWidget(m_fontName, 0, 0, 1, 3);
  m_sample = MakeNamed<QLabel>(QStringLiteral("Sample"), QStringLiteral("サンプル Sample"));
  m_sample->setAutoFillBackground(true);
  m_sample->setMinimumHeight(48);
  m_sample->setAlignment(Qt::AlignCenter);
  right->addWidget(m_sample, 1, 0, 1, 3);
  m_font = FontPageButton("Font", QStringLiteral("フォント(&F)..."));
  m_textColour = FontPageButton("TextColor", QStringLiteral("文字色(&L)..."));
  m_backColour = FontPageButton("BackColor", QStringLiteral("背景色(&B)..."));
  m_reset = FontPageButton("DefaultColor", QStringLiteral("既定値の色(&D)"));
  right->addWidget(m_font, 2, 0);
  right->addWidget(m_textColour, 2, 1);
  right->addWidget(m_backColour, 2, 2);
  right->addWidget(m_reset, 3, 2);
  m_spacingLabel = MakeNamed<QLabel>(QStringLiteral("SpacingLabel"), QStringLiteral("行間(&S)"));
  m_spacing = MakeNamed<QLineEdit>(QStringLiteral("Spacing"));
  m_spacingLabel->setBuddy(m_spacing);
  m_spacingUnit = MakeNamed<QLabel>(QStringLiteral("SpacingUnit"), QStringLiteral("行"));
  right->addWidget(m_spacingLabel, 4, 0);
  right->addWidget(m_spacing, 4, 1);
  right->addWidget(m_spacingUnit, 4, 2);
  m_extra = FontPageButton("Extra", QString());
  right->addWidget(m_extra, 5, 0, 1, 3);
  right->setRowStretch(6, 1);
  layout->addLayout(right, 1);

  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
  connect(m_font, &QPushButton::clicked, this, [this] { ChooseFont(); });
  connect(m_textColour, &QPushButton::clicked, this, [this] { ChooseColour(false); });
  connect(m_backColour, &QPushButton::clicked, this, [this] { ChooseColour(true); });
  connect(m_reset, &QPushButton::clicked, this, [this] { ResetColours(); });
  // textEdited reports the user's typing only, so the setText in UpdateControls does not come back
  // as an edit.
  connect(m_spacing, &QLineEdit::textEdited, this, [this](const QString& text) { SpacingEdited(text); });
  connect(m_extra, &QPushButton::clicked, this, [this] {
    // The row is looked up at the click, since the selection may have changed since the button was
    // connected.
    if (const FontColorRow* row = Selected(); row != nullptr && m_action) m_action(*row);
  });
  // Selecting comes after the connections, so the change of row already fills the controls.
  if (!m_rows.empty()) m_list->setCurrentRow(0);
  // Without rows no change of row is signalled, and this call is what hides the controls.
  UpdateControls();
}

int CFontColorDialog::SelectedRow() const { return m_list != nullptr ? m_list->currentRow() : -1; }

const FontColorRow* CFontColorDialog::Selected() const {
  const int row = SelectedRow();
  // Covers no selection and a page not yet initialised, both of which give -1; callers have to
  // expect null.
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
  return &m_rows[static_cast<std::size_t>(row)];
}

void CFontColorDialog::UpdateControls() {
  if (m_list == nullptr) return;
  const FontColorRow* row = Selected();
  const bool any = row != nullptr;
  // any is tested first, as row may be null here.
  const bool hasSpacing = any && row->spacing != nullptr;
  const bool hasButton = any && !row->extraButton.empty();
  for (QWidget* w : {static_cast<QWidget*>(m_fontName), static_cast<QWidget*>(m_sample),
                     static_cast<QWidget*>(m_font), static_cast<QWidget*>(m_textColour),
                     static_cast<QWidget*>(m_backColour), static_cast<QWidget*>(m_reset)}) {
    w->setVisible(any);
    w->setEnabled(any);
  }
  for (QWidget* w : {static_cast<QWidget*>(m_spacingLabel), static_cast<QWidget*>(m_spacing),
                     static_cast<QWidget*>(m_spacingUnit)}) {
    w->setVisible(hasSpacing);
    w->setEnabled(hasSpacing);
  }
  m_extra->setVisible(hasButton);
  m_extra->setEnabled(hasButton);
  // Everything below reads through row.
  if (!any) return;
  // Bit 2 of kind locks the colours. This has to come after the loop above, which enabled the same
  // buttons for any row.
  const bool fixedColours = (row->kind & 2) != 0;
  m_textColour->setEnabled(!fixedColours);
  m_backColour->setEnabled(!fixedColours);
  m_reset->setEnabled(!fixedColours);
  if (row->font != nullptr) {
    m_fontName->setText(ToQString(row->font->Face()) + QLatin1Char(' ') + PointSizeText(row->font->Size()) +
                        QStringLiteral("pt"));
    m_sample->setFont(ToQFont(*row->font));
  }
  QPalette palette = m_sample->palette();
  if (row->foreground != nullptr) palette.setColor(QPalette::WindowText, ToQColor(*row->foreground));
  if (row->background != nullptr) palette.setColor(QPalette::Window, ToQColor(*row->background));
  m_sample->setPalette(palette);
  m_sample->update();
  // The spacing is rewritten when a row is shown but not while it is being typed: "1." would
  // otherwise turn into "1.00" under the cursor.
  if (hasSpacing && !m_filling) m_spacing->setText(QString::asprintf("%.2f", *row->spacing));
  if (hasButton) m_extra->setText(ToQString(row->extraButton));
  // Last, when the enabled states are final, because the focus may be on a control that was just
  // disabled.
  MoveFocusFromDisabled();
}

void CFontColorDialog::changeEvent(QEvent* event) {
  PropertyPage::changeEvent(event);
  // The rows' colours may follow the desktop's; the sample is redrawn.
  if (event->type() == QEvent::PaletteChange && m_list != nullptr) UpdateControls();
}

void CFontColorDialog::ChooseFont() {
  const FontColorRow* row = Selected();
  if (row == nullptr || row->font == nullptr) return;
  QFontDialog dialog(ToQFont(*row->font), this);
  dialog.setObjectName(QStringLiteral("ChooseFont"));
  QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
  // Bit 1 of kind limits the choice to fixed-pitch fonts; it is independent of bit 2, so a row may
  // have both.
  if ((row->kind & 1) != 0) options |= QFontDialog::MonospacedFonts;
  dialog.setOptions(options);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  // A stored face shown through its installed substitute keeps its name
  // when the user leaves the family as it was.
  std::u16string face = FromQString(chosen.family());
  if (chosen.family() == DisplayFamilyFor(row->font->Face())) face = row->font->Face();
  // Sizes are stored in tenths of a point, 10.5 as 105. Rounding keeps a product that falls just
  // short of a whole number from losing a tenth.
  const auto tenths = static_cast<std::int32_t>(std::lround(chosen.pointSizeF() * 10));
  *row->font = CFontSpecifier(face, tenths, chosen.weight() >= QFont::Bold, chosen.italic());
  UpdateControls();
}

void CFontColorDialog::ChooseColour(bool background) {
  const FontColorRow* row = Selected();
  if (row == nullptr) return;
  // The row is const but the colours it points to are not, so the chooser writes directly into
  // them. A null pointer means the row has no such colour.
  ColorRef* target = background ? row->background : row->foreground;
  if (target == nullptr) return;
  if (ChooseItemColor(this, m_dataFolder, *target)) UpdateControls();
}

void CFontColorDialog::ResetColours() {
  const FontColorRow* row = Selected();
  if (row == nullptr) return;
  CResetColorDialog question(this);
  // The dialog checks the radio button that matches value when exec starts, so this has to be set
  // before.
  question.value = CResetColorDialog::kSelectedOnly;
  if (question.exec() != QDialog::Accepted) return;
  // value now holds the choice made at OK; anything but the two known ones resets nothing.
  if (question.value == CResetColorDialog::kEveryItem) {
    for (const FontColorRow& each : m_rows) ResetRowColours(each);
  } else if (question.value == CResetColorDialog::kSelectedOnly) {
    ResetRowColours(*row);
  }
  UpdateControls();
}

void CFontColorDialog::SpacingEdited(const QString& text) {
  const FontColorRow* row = Selected();
  if (row == nullptr || row->spacing == nullptr) return;
  *row->spacing = SpacingFromText(text);
  // The edit keeps what was typed.
  m_filling = true;
  UpdateControls();
  m_filling = false;
}

}  // namespace taruvo
