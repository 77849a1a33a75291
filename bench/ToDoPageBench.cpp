// The control center's to-do page painting one page from scratch over
// 1,000 and over 10,000 send reservations, in one run. Each visible row
// looks its reservation up by id under the to-do lock, so the page should
// cost the same at both counts: prints seconds per page and the ratio
// 10,000 / 1,000 (near 1 when the paint does not depend on the count).
// TARUVO_BENCH_ROUNDS changes the rounds (the best of each is kept).
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "appcore/settings/SettingsFile.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/ui/CToDoTree.h"
#include "compose/ui/ToDoPageServices.h"
#include "foundation/settings/AppSettings.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

long RoundsFromEnvironment() {
  const char* value = std::getenv("TARUVO_BENCH_ROUNDS");
  const long rounds = value ? std::atol(value) : 0;
  return rounds > 0 ? rounds : 20;
}

class PageOver {
 public:
  explicit PageOver(int count) {
    taruvo::ResetSettings(m_settings);
    auto account = std::make_unique<taruvo::CAccountData>();
    account->Address = u"bench@example.jp";
    const uint32_t id = m_accounts.Add(std::move(account))->ID;
    {
      taruvo::CToDoListHandle handle(m_toDo);
      taruvo::CToDoList& list = taruvo::LockToDoList(handle);
      for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<taruvo::CSendMailToDoItem>();
        item->Acnt = id;
        const std::string title = "メール送信 reservation " + std::to_string(i);
        item->Title = std::u16string(title.begin(), title.end());
        list.AddItem(std::move(item));
      }
    }
    m_services.toDo = &m_toDo;
    m_services.accounts = &m_accounts;
    m_dialog = std::make_unique<taruvo::CTCCDialog>(
        m_settings, nullptr, [this](int index, taruvo::CTCCDialog& d, QWidget* parent) -> taruvo::CTCCPage* {
          if (index != 2) return new taruvo::CTCCPage(d, 0, parent);
          m_page = new taruvo::CToDoTree(d, 0, parent, &m_services);
          return m_page;
        });
    m_dialog->resize(400, 700);
    (void)m_dialog->SelectPage(2);
    m_dialog->show();
    // The middle of the list, where a search from either end is longest.
    m_page->SetTopRow(count / 2, true);
  }

  double PaintPage() {
    const auto start = Clock::now();
    m_page->Logic().DropCachedTexts();  // every visible row asked for again
    QImage image(m_page->viewport()->size(), QImage::Format_RGB32);
    m_page->viewport()->render(&image);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

 private:
  taruvo::AppSettings m_settings;
  taruvo::CAccountArray m_accounts;
  taruvo::CToDoListContainer m_toDo;
  taruvo::ToDoPageServices m_services;
  std::unique_ptr<taruvo::CTCCDialog> m_dialog;
  taruvo::CToDoTree* m_page = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const long rounds = RoundsFromEnvironment();
  PageOver small(1'000);
  PageOver large(10'000);
  double bestSmall = 1e9, bestLarge = 1e9;
  // Alternated, so that the machine's other work falls on both alike.
  for (long round = 0; round < rounds; ++round) {
    bestSmall = std::min(bestSmall, small.PaintPage());
    bestLarge = std::min(bestLarge, large.PaintPage());
  }
  std::printf("to-do page, one page painted: 1,000 items %9.6f s  10,000 items %9.6f s  ratio 10,000/1,000 %6.2f\n",
              bestSmall, bestLarge, bestLarge / std::max(bestSmall, 1e-9));
  return 0;
}
