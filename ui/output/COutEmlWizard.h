// The EML output wizard ("EMLファイル出力"): the start page with the counts
// of the selected mails (2008), the page of the output folder and file-name
// prefix (2009) and the confirmation with the first and last file (2010).
// Finishing it sets the job's go flag.
#pragma once

#include <functional>
#include <optional>
#include <filesystem>

#include "ui/bars/CXWizardSheet.h"
#include "ui/output/ArticleOutput.h"

class QLabel;
class QLineEdit;

namespace taruvo {

class COutEmlStartPage : public CXWizardPage {
 public:
  COutEmlStartPage(EMLOUTPUTJOB& job, QWidget* parent = nullptr);
  void OnSetActive() override;
  bool CanGoOn() const override { return m_job.mimeCount > 0; }

 private:
  EMLOUTPUTJOB& m_job;
  QLabel* m_message;
};

class COutEmlPathnamePage : public CXWizardPage {
 public:
  COutEmlPathnamePage(EMLOUTPUTJOB& job, QWidget* parent = nullptr);
  bool CanGoOn() const override;
  bool Validate() override;
  void OnSetActive() override;
  // The browse dialog; tests replace it.
  std::function<std::optional<std::filesystem::path>()> browse;

 private:
  void Browse();

  EMLOUTPUTJOB& m_job;
  QLineEdit* m_folder;
  QLineEdit* m_prefix;
};

class COutEmlConfirmPage : public CXWizardPage {
 public:
  COutEmlConfirmPage(EMLOUTPUTJOB& job, QWidget* parent = nullptr);
  void OnSetActive() override;
  bool Validate() override;

 private:
  EMLOUTPUTJOB& m_job;
  QLabel* m_text;
};

// The wizard over the job (counts filled in); true when it was finished.
bool RunEmlOutputWizard(EMLOUTPUTJOB& job, QWidget* parent);

}  // namespace taruvo
