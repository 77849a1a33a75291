// "メール送信設定": the sheet of the general, reply, forward and misc
// sending pages over the application's settings; only pages that were shown
// write back, and only on OK.
#pragma once

#include <filesystem>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;
class COptionSendFwdDialog;

class SendingSettingsSheet : public PropertySheet {
  Q_OBJECT

 public:
  enum PageIndex { kGenericPage, kReplyPage, kForwardPage, kMiscPage };

  // dataFolder holds FWDLINES.DAT.
  SendingSettingsSheet(AppSettings& settings, const std::filesystem::path& dataFolder, QWidget* parent = nullptr);

  COptionSendFwdDialog& ForwardPage() const { return *m_forward; }

 private:
  COptionSendFwdDialog* m_forward;
};

}  // namespace taruvo
