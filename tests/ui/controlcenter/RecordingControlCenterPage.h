// A control-center page for the dialog's tests: an empty page that keeps,
// in order, every notification and command it is given, in its own list
// and in an optional shared one.
#pragma once

#include <string>
#include <vector>

#include "ui/controlcenter/CTCCPage.h"

namespace taruvo {

class RecordingControlCenterPage final : public CTCCPage {
 public:
  // `shared`, when given, outlives the page and gets "name:call" lines.
  RecordingControlCenterPage(std::string name, CTCCDialog& dialog, QWidget* parent,
                             std::vector<std::string>* shared = nullptr)
      : CTCCPage(dialog, 0, parent), m_name(std::move(name)), m_shared(shared) {}

  void OnPageActivated() override {
    Note("OnPageActivated");
    CTCCPage::OnPageActivated();
  }
  void OnActiveWindowChanged(uint32_t roomId) override { Note("OnActiveWindowChanged"); }
  void OnMarkColumnChanged() override { Note("OnMarkColumnChanged"); }
  void OnArticleFlagsChanged(uint32_t mask) override {
    flagMasks.push_back(mask);
    Note("OnArticleFlagsChanged");
  }
  void OnToDoListChanged() override { Note("OnToDoListChanged"); }
  void OnRoomsChanged() override { Note("OnRoomsChanged"); }
  void OnBrowseModeChanged() override { Note("OnBrowseModeChanged"); }
  void OnKind9() override { Note("OnKind9"); }
  void OnMarkDisplayChanged() override { Note("OnMarkDisplayChanged"); }
  void OnKind11() override { Note("OnKind11"); }
  void OnSettingsChanged() override {
    Note("OnSettingsChanged");
    CTCCPage::OnSettingsChanged();
  }
  void OnKind13() override { Note("OnKind13"); }
  void OnAccessStateChanged() override { Note("OnAccessStateChanged"); }
  void OnEditWindowChanged(uint64_t) override { Note("OnEditWindowChanged"); }
  void OnReturnKey(int row) override { Note(("OnReturnKey " + std::to_string(row)).c_str()); }
  void OnPageCommand(uint32_t id) override {
    Note(("OnPageCommand " + std::to_string(id)).c_str());
    CTCCPage::OnPageCommand(id);
  }

  const std::string& Name() const { return m_name; }
  std::vector<std::string> calls;
  std::vector<uint32_t> flagMasks;  // of every kind 7, in order

 private:
  void Note(const char* call) {
    calls.emplace_back(call);
    if (m_shared) m_shared->push_back(m_name + ":" + call);
  }
  std::string m_name;
  std::vector<std::string>* m_shared;
};

}  // namespace taruvo
