// One-key browsing in the running program: the application's BROWSKEY.DAB
// bindings run on the active mail window of the main frame, with the
// program's StopAtPage; and the two mode switches the codes use.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/onekey/BrowseKeyBrowsing.h"
#include "ui/onekey/OneKeyProcessor.h"

namespace taruvo {

struct AppSettings;
class CMainFrame;
class CTBKCustomizeList;
class CommandTable;
class OneKeyBrowsing;

class ProgramOneKey final : public OneKeyHost {
 public:
  // Installs itself as the mail windows' one-key browsing until it goes;
  // keys: the application's bindings, asked at each key.
  ProgramOneKey(std::function<const CTBKCustomizeList*()> keys, AppSettings& settings, CMainFrame& frame);
  ~ProgramOneKey() override;
  ProgramOneKey(const ProgramOneKey&) = delete;
  ProgramOneKey& operator=(const ProgramOneKey&) = delete;

  // "ページで停止" (32852) and "タイトルのみのアーティクルをスキップ" (32942):
  // StopAtPage and SkipTO switched, checked while on.
  void AddCommands(CommandTable& commands);

  // OneKeyHost.
  bool StopAtPage() override;
  void SetStopAtPage(bool on) override;
  bool DisableStopPage() override;
  const void* ActiveChild() override;
  int64_t SendStep(const void* child, ONEKEYSTEP& step) override;
  int ActivePane() override;

 private:
  class CTBrowserFrame* ActiveMailWindow() const;

  AppSettings& m_settings;
  CMainFrame& m_frame;
  BrowseKeyBrowsing m_browsing;
  OneKeyBrowsing* m_previous = nullptr;
};

}  // namespace taruvo
