// What a reservation's commands open in the program: the attach-files
// dialog over the listed item, the mailbox and article it was made from,
// and its details dialog.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "compose/document/ComposeServices.h"

namespace taruvo {

struct AppSettings;
class CTaruvoApp;

class ProgramComposeItemActions final : public ComposeItemActions {
 public:
  ProgramComposeItemActions(CTaruvoApp& app, AppSettings& settings, std::function<QWidget*()> parent)
      : m_app(app), m_settings(settings), m_parent(std::move(parent)) {}

  void AttachFiles(CSendMailToDoItem& item) override;
  void ShowOrigin(CSendMailToDoItem& item) override;
  void EditReservationInfo(CSendMailToDoItem& item) override;

  // Opens the mailbox with this id at the article (set by the program).
  std::function<void(uint32_t room, uint32_t article)> showArticle;

 private:
  CTaruvoApp& m_app;
  AppSettings& m_settings;
  std::function<QWidget*()> m_parent;
};

}  // namespace taruvo
