// "サウンド": the sounds of the end of an access (only with new mail, if
// asked), of a window switch and of "no next or previous article"; each
// with its WAV file, a browse button and a trial play. A sound that is off
// keeps its file name.
#pragma once

#include <filesystem>

#include "foundation/ui/Sounds.h"
#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;

class CSoundDialog final : public PropertyPage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 228;

  // Edits settings on OK; the browse dialogs start in dataFolder.
  CSoundDialog(AppSettings& settings, std::filesystem::path dataFolder);

  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

  // What "テスト再生" of the event plays with the controls as they are:
  // nothing while its box is clear, the beep without a playable file.
  PlannedSound TrialSound(SoundEvent event) const;

 private:
  // Each file's label, edit and buttons follow their box.
  void UpdateControls();
  void Browse(SoundEvent event);
  void Trial(SoundEvent event);

  AppSettings& m_settings;
  std::filesystem::path m_dataFolder;
  SoundSettings m_values;
};

}  // namespace taruvo
