// The settings sheet and its pages' shared helpers.
#include "options/sheet/PropertySheet.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "editor/EditorSettingsPages.h"
#include "foundation/ui/DialogButtonRow.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

// A page in a view that scrolls when the screen is smaller than the page:
// the sheet keeps the page's whole size where the screen has room, and can
// shrink onto a small screen without hiding its OK and Cancel buttons.
class PageScrollArea final : public QScrollArea {
 public:
  explicit PageScrollArea(QWidget* page) {
    setFrameShape(QFrame::NoFrame);
    // Not a stop of its own in the Tab order: the keys go from control to
    // control as on a sheet without it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(page);
  }
  QSize sizeHint() const override {
    const QSize page = widget()->sizeHint();
    return page.grownBy(contentsMargins());
  }
};

}  // namespace

void PropertyPage::EnsureInitialised() {
  if (m_initialised) return;
  m_initialised = true;
  OnInitDialog();
}

bool PropertyPage::ReadRangedNumber(const QString& edit, int32_t low, int32_t high, int32_t& value) {
  const QLineEdit* control = Find<QLineEdit>(edit);
  bool ok = false;
  const int number = control == nullptr ? 0 : control->text().trimmed().toInt(&ok);
  // Text that is no number is told so; only a number can be out of range.
  if (!ok) {
    Refuse(kIntegerMessage, edit);
    return false;
  }
  if (number < low || number > high) {
    Refuse(RangeMessage(low, high), edit);
    return false;
  }
  value = number;
  return true;
}

bool PropertyPage::ReadInteger(const QString& edit, int32_t& value) {
  const QLineEdit* control = Find<QLineEdit>(edit);
  bool ok = false;
  const int number = control == nullptr ? 0 : control->text().trimmed().toInt(&ok);
  if (!ok) {
    Refuse(kIntegerMessage, edit);
    return false;
  }
  value = number;
  return true;
}

void PropertyPage::MoveFocusFromDisabled() {
  QWidget* focus = focusWidget();
  if (focus != nullptr && !focus->isEnabled()) focusNextChild();
}

void PropertyPage::Refuse(std::u16string_view message, const QString& control) {
  CurrentPrompt().Message(message, UserPrompt::Kind::Warning);
  if (QWidget* widget = findChild<QWidget*>(control)) widget->setFocus();
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabBar), m_stack(new QStackedWidget) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  m_tabs->setObjectName(QString::fromLatin1(kTabsName));
  m_tabs->setExpanding(false);
  m_tabs->setUsesScrollButtons(true);
  layout->addWidget(m_tabs);
  layout->addWidget(m_stack, 1);
  layout->addWidget(new DialogButtonRow(this));
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { PageChosen(index); });
}

void PropertySheet::AddPage(PropertyPage* page, const QString& caption) {
  m_pages.push_back(page);
  m_returning = true;
  m_stack->addWidget(new PageScrollArea(page));
  m_tabs->addTab(caption);
  m_tabs->setCurrentIndex(m_current);
  m_stack->setCurrentIndex(m_current);
  m_returning = false;
}

void PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= PageCount()) return;
  if (isVisible()) {
    m_tabs->setCurrentIndex(index);
    return;
  }
  m_current = index;
  m_returning = true;
  m_tabs->setCurrentIndex(index);
  m_stack->setCurrentIndex(index);
  m_returning = false;
}

void PropertySheet::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && PageCount() > 0) {
    const int step = event->key() == Qt::Key_Backtab ? PageCount() - 1 : 1;
    m_tabs->setCurrentIndex((m_current + step) % PageCount());
    return;
  }
  QDialog::keyPressEvent(event);
}

void PropertySheet::setVisible(bool visible) {
  if (visible && !isVisible() && !testAttribute(Qt::WA_Resized)) {
    // Left to itself, a window is sized to at most two thirds of the screen,
    // and a sheet whose pages wrap their texts to far less: its page then
    // shows two lines of a scrolled view on a screen with room for all.
    // Every page is built now, as a dialog's controls all exist when it
    // opens, so that the stack measures the largest of them and not only
    // the page in front.
    for (int index = 0; index < PageCount(); ++index) {
      Page(index)->EnsureInitialised();
      m_stack->widget(index)->updateGeometry();
    }
    layout()->activate();
    QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    // The screen the sheet opens on: its owner's, or the primary one.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      wanted = wanted.boundedTo(screen->availableGeometry().size());
    }
    resize(wanted);
  }
  QDialog::setVisible(visible);
}

void PropertySheet::showEvent(QShowEvent* event) {
  if (!m_pages.empty()) Front(m_current);
  QDialog::showEvent(event);
}

void PropertySheet::Front(int index) {
  PropertyPage* page = Page(index);
  page->EnsureInitialised();
  page->m_shown = true;
}

void PropertySheet::PageChosen(int index) {
  if (m_returning || index == m_current || index < 0) return;
  // The stack still shows the page being left while it is asked.
  if (!Page(m_current)->OnKillActive()) {
    // The page that refused stays in front, with the focus its check chose.
    m_returning = true;
    m_tabs->setCurrentIndex(m_current);
    m_returning = false;
    return;
  }
  m_current = index;
  Front(index);
  m_stack->setCurrentIndex(index);
}

void PropertySheet::accept() {
  if (m_pages.empty()) {
    QDialog::accept();
    return;
  }
  Front(m_current);
  if (!Page(m_current)->OnKillActive()) return;
  for (PropertyPage* page : m_pages) {
    if (page->WasShown()) page->OnOK();
  }
  QDialog::accept();
}

}  // namespace taruvo
