// The program's nested-mail opener: a message/rfc822 part copied into its
// own temporary file and shown in a new nested-mail window of the main
// frame's MDI area.
#pragma once

#include <filesystem>
#include <functional>

#include "appcore/workspace/WindowSession.h"
#include "ui/reading/NestMailOpener.h"

class QMdiArea;

namespace taruvo {

class CNestMailFrame;

class NestMailWindows final : public NestMailOpener {
 public:
  // area: the main frame's MDI area (asked at each opening).
  NestMailWindows(std::function<QMdiArea*()> area, WindowSession& session, std::filesystem::path dataFolder)
      : m_area(std::move(area)), m_session(session), m_dataFolder(std::move(dataFolder)) {}

  bool OpenNestedMail(const std::filesystem::path& partFile, int fontSelection, const NestMailOrigin& origin) override;
  // The window of the last opening (null when it failed); for tests.
  CNestMailFrame* LastOpened() const { return m_last; }

 private:
  std::function<QMdiArea*()> m_area;
  WindowSession& m_session;
  std::filesystem::path m_dataFolder;
  CNestMailFrame* m_last = nullptr;
};

}  // namespace taruvo
