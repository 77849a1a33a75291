// The general option sheet's folder page ("フォルダ"): the folder each kind
// of file dialog starts in, set for several targets at once, and whether a
// chosen file type adds its extension.
#pragma once

#include <cstdint>

#include "appcore/customize/CDefaultFolderData.h"
#include "options/sheet/PropertySheet.h"

namespace taruvo {

inline constexpr char16_t kResetFoldersQuestion[] = u"すべての対象について既定値の設定に戻します。よろしいですか？";

class CFolderOptionDialog : public PropertyPage {
  Q_OBJECT

 public:
  static constexpr int kFolderEditId = 1180;

  CFolderOptionDialog();
  void OnInitDialog() override;
  bool OnKillActive() override;

  // The working copy the owner gives and takes back.
  CDefaultFolderData folders;
  int32_t addExt = 0;

 private:
  void UpdateFolderBox();
  void FolderTyped();
  void ResetAll();

  bool m_guard = false;
};

}  // namespace taruvo
