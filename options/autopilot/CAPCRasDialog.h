// The autopilot sheet's dial-up page ("ダイヤルアップ接続"): dialling around
// an access, the entry to dial among the system's, the user name and
// password shared by every entry or kept per entry, retries and waits. It
// works on its own copy of the per-entry credentials; OK puts the
// passwords into the keyring and the rest into the settings.
#pragma once

#include <functional>
#include <string>

#include "appcore/dialup/CDUNPWDArray.h"
#include "options/sheet/PropertySheet.h"

class QComboBox;

namespace taruvo {

struct AppSettings;
class DialUpEntries;
class SecretStore;

inline constexpr char16_t kNewConnectionItem[] = u"新しい接続";
inline constexpr char16_t kRunOnlyPasswordNote[] =
    u"キーリングが使えないため、パスワードはタルボを終了するまでの間だけ記憶されます。";

class CAPCRasDialog : public PropertyPage {
  Q_OBJECT

 public:
  // refreshAccessDialog: tells an open Access dialog that the dial-up state changed.
  CAPCRasDialog(AppSettings& settings, DialUpEntries& entries, SecretStore& secrets,
                std::function<void()> refreshAccessDialog);
  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

  // The page's copy, for tests.
  const CDUNPWDArray& Entries() const { return m_copy; }

 private:
  void FillConnections();
  void UpdateControls();
  void ConnectionChosen(int index);
  void UserTyped();
  void SetPassword();
  void OneInfoClicked();
  CDUNPWDData& CurrentRecord();

  AppSettings& m_settings;
  DialUpEntries& m_entries;
  SecretStore& m_secrets;
  std::function<void()> m_refreshAccessDialog;

  std::u16string m_connectionName, m_userName, m_password;
  int32_t m_oneInfo = 1;
  int32_t m_retryWait = 0, m_retryCount = 0, m_waitAfter = 0;
  CDUNPWDArray m_before;
  CDUNPWDArray m_copy;
  CDUNPWDData* m_current = nullptr;
  bool m_guard = false;
  bool m_filling = false;
  bool m_keyringMissing = false;
};

}  // namespace taruvo
