// The toolbar catalogue (the 53 commands a button can carry) and the user's
// layout of up to sixteen bars, with TOOLBARS.DAT and its upgrade of layouts
// written by older versions.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/CommandIds.h"
#include "platform/archive/CObject.h"

namespace taruvo {

class CToolBarCustomizeData : public CObject {
  TARUVO_DECLARE_SERIAL(CToolBarCustomizeData)

 public:
  static constexpr int kCatalogueCount = 53;
  static constexpr int kMaxEntries = 128;
  static constexpr int kMaxBars = 16;
  static constexpr int kSeparator = -1;
  static constexpr int kBreak = -2;
  // Command-id forms of the two pseudo entries.
  static constexpr std::uint32_t kSeparatorId = 0;
  static constexpr std::uint32_t kBreakId = kCmdToolBarBreak;

  struct Sizes {
    int buttonWidth, buttonHeight, imageWidth, imageHeight;
  };

  // The default layout: one bar of 37 entries.
  CToolBarCustomizeData();

  static std::uint32_t GetButtonId(int index);
  static std::u16string_view GetButtonText(int index);
  // kSeparator for kSeparatorId, kBreak for kBreakId, else the catalogue index; an id outside the
  // catalogue gives 0 (the control-center button).
  static int FindButton(std::uint32_t commandId);
  // Small (0) or large (1) buttons; any other selection reads as 0.
  static Sizes GetSizes(int buttonSize);

  // Entries: catalogue indexes, kSeparator or kBreak; never more than kMaxEntries.
  const std::vector<int>& Entries() const { return m_entries; }
  // Keeps the first kMaxEntries.
  void SetEntries(std::vector<int> entries);
  int ButtonSize() const { return m_buttonSize; }
  // Clamped to 0 or 1.
  void SetButtonSize(int size);
  // The edge each of the first five bars docks to: 0 top, 1 bottom, 2 left, 3 right.
  std::array<std::int32_t, 5> barPositions{};

  void SetDefaultLayout();

  // The bars to build, in order: entries split at breaks, bars without a
  // button left out (they use no bar number), at most kMaxBars.
  std::vector<std::vector<int>> Bars() const;

  // TOOLBARS.DAT as text lines (read) and as written text.
  void ReadLines(const std::vector<std::u16string>& lines);
  std::u16string FormatText() const;
  // In an archive the layout travels as its TOOLBARS.DAT text, so both forms
  // read through the same upgrade of older layouts.
  void Serialize(CArchive& ar) override;

 private:
  void AppendEntry(int entry);
  void UpgradeUnversioned();
  void InsertFontButtons();
  int LastIndexOfCommand(std::uint32_t commandId) const;
  void InsertAt(int position, std::uint32_t commandId);

  std::vector<int> m_entries;
  int m_buttonSize = 0;
};

inline constexpr char kToolBarsFileName[] = "TOOLBARS.DAT";

// Reads TOOLBARS.DAT of the folder into the layout; false (layout unchanged,
// a line on standard error when the file exists but is damaged) when it
// could not be read.
[[nodiscard]] bool LoadToolBars(const std::filesystem::path& dataFolder, CToolBarCustomizeData& layout);
// Writes TOOLBARS.DAT; false when the file could not be written.
[[nodiscard]] bool SaveToolBars(const std::filesystem::path& dataFolder,
                                const CToolBarCustomizeData& layout);

}  // namespace taruvo
