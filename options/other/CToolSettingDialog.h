// "外部エディタ": the external editor in place of the built-in one, its
// command line (split into words when it starts, never given to a shell),
// polling UPLOAD for editors that replace files, and the drafts' encoding.
#pragma once

#include <QString>
#include <filesystem>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;
class CEncodeComboBox;

// A program path as one word of a command line: as it is without blanks or
// quotation marks, else in quotation marks with each inner mark tripled.
QString QuoteCommandWord(const QString& path);

class CToolSettingDialog final : public PropertyPage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 200;

  // Edits settings on OK; "参照" starts in dataFolder.
  CToolSettingDialog(AppSettings& settings, std::filesystem::path dataFolder);

  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  // The editor's controls are usable only while the external editor is chosen.
  void UpdateControls();
  void Browse();

  AppSettings& m_settings;
  std::filesystem::path m_dataFolder;
  int32_t m_useExternal, m_poll, m_charset;
  QString m_commandLine;
  CEncodeComboBox* m_encoding = nullptr;
};

}  // namespace taruvo
