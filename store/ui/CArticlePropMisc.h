// The "その他" page of the article properties (dialog 186): checks and
// repairs, or deletes, the Unicode-cache records of the selected articles.
#pragma once

#include "store/services/UnicodeCacheProgress.h"
#include "store/ui/ArticlePropertyPage.h"

class QLabel;

namespace taruvo {

class CMailArticleData;

class CArticlePropMisc : public ArticlePropertyPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 186;
  static constexpr int kCheckId = 1322, kDeleteId = 1324, kResultId = 1370;

  // store: the room when it is a mail store (else null: the buttons do
  // nothing); it must outlive the page, and the caller holds it exclusively.
  explicit CArticlePropMisc(CMailArticleData* store, QWidget* parent = nullptr);

  QString Title() const override { return QStringLiteral("その他"); }

  // The progress the check reports to without a progress window (the
  // installed UnicodeCacheCheckWindows); its cancel flag stops the check.
  UnicodeCacheProgress& Progress() { return m_progress; }

 private:
  void OnCheck();
  void OnDelete();
  // Shows what the store kept for the user during the last command.
  void ShowReports();

  CMailArticleData* m_store;
  QLabel* m_result;
  UnicodeCacheProgress m_progress;
};

}  // namespace taruvo
