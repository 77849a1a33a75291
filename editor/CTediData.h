// The editor's text: an array of visual lines (a long paragraph is several
// lines, all but its last marked continued), its undo history, and its file
// forms (plain text draft, line-flag file, autosave lines file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/DraftFieldLines.h"
#include "editor/CTediLineData.h"
#include "editor/CTediUndo.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

struct EditorSettings;

class CTediData {
 public:
  // A line from SetText holds at most this many units; longer runs are cut.
  static constexpr int32_t kMaxLineUnits = 10000;
  // A line is refused once more than this many are there (10,001 at most).
  static constexpr size_t kMaxLines = 10000;
  // The largest file LoadFile takes.
  static constexpr uint64_t kMaxFileBytes = 0x200000;
  static constexpr std::u16string_view kTooManyLinesMessage = u"行数が多すぎるため処理できません。切り捨てました。";
  static constexpr std::u16string_view kFileTooLargeMessage = u"ファイルが大きすぎます。";

  // settings: read for link runs and header lines; must outlive the text.
  explicit CTediData(const EditorSettings& settings);
  CTediData(const CTediData&) = delete;
  CTediData& operator=(const CTediData&) = delete;

  // Replaces every line by the lines of text (no undo). False when the text
  // had more lines than the editor holds: the lines before the limit stay
  // and the text is marked truncated (the caller shows kTooManyLinesMessage).
  [[nodiscard]] bool SetText(std::u16string_view text);
  // Every line followed by CR LF (continued lines and the last one too).
  std::u16string GetText() const;

  // A plain text file (byte-order mark or Shift_JIS) of at most
  // kMaxFileBytes; on failure the text is as it was.
  [[nodiscard]] Outcome LoadFile(const std::filesystem::path& path);
  // UTF-16LE with its mark, CR LF after every line. The file is replaced
  // through a synced sibling: the old one stays whole until the new one is.
  // A text longer than LoadFile takes (kMaxFileBytes as written) is refused
  // with kFileTooLargeMessage, and the file stays as it was.
  [[nodiscard]] Outcome SaveTextFile(const std::filesystem::path& path) const;
  // One byte per line: each line's flag. The save clears the change bits
  // only when the file was written.
  [[nodiscard]] Outcome SaveLineFlags(const std::filesystem::path& path);
  // Reads flags into the lines in order; a missing file changes nothing.
  void LoadLineFlags(const std::filesystem::path& path);
  // The autosave lines file, written only when change bit 0 is set; bit 0
  // is cleared when it was written.
  [[nodiscard]] Outcome SaveAutoBackup(const std::filesystem::path& path);
  // Both forms (UTF-16 records after 0xFFFFFFFF; the older code page 932
  // records). True when the file ended cleanly after at least one line.
  [[nodiscard]] bool LoadAutoBackup(const std::filesystem::path& path);
  // The autosave image in memory (what SaveAutoBackup writes).
  std::string AutoBackupImage() const;
  // Reads an autosave image; as LoadAutoBackup.
  [[nodiscard]] bool ReadAutoBackupImage(std::string_view bytes);

  // Line changes; with an action, each is recorded for undo.
  void InsertLine(int32_t index, std::unique_ptr<CTediLineData> line, CTediUndoAction* action);
  // count lines at index, copies of source's elements where it has them,
  // else empty lines.
  void InsertLines(int32_t index, int32_t count, const std::vector<std::unique_ptr<CTediLineData>>* source,
                   CTediUndoAction* action);
  void DeleteLines(int32_t first, int32_t count, CTediUndoAction* action);
  void ReplaceLine(int32_t index, std::unique_ptr<CTediLineData> line, CTediUndoAction* action);
  // Adds a line at the end; false when more than kMaxLines are there.
  [[nodiscard]] bool AppendLine(std::u16string_view text, uint8_t flag);
  void RemoveAll();

  int32_t LineCount() const { return static_cast<int32_t>(m_lines.size()); }
  const CTediLineData& Line(int32_t index) const { return *m_lines[static_cast<size_t>(index)]; }
  std::u16string_view GetLineText(int32_t index) const { return Line(index).Text(); }
  uint8_t GetLineFlag(int32_t index) const { return Line(index).Flag(); }
  const std::vector<TediLinkRun>& GetLinkRuns(int32_t index) const { return Line(index).LinkRuns(); }
  // The leading lines that are draft header lines (To:, Subject: ...).
  int32_t GetHeaderLineCount();

  // Link runs of every line and of every line in the history found again.
  void RefreshLinkRuns();
  // Builds a line's link runs as the settings say.
  void BuildLinkRuns(CTediLineData& line) const;

  CTediUndoList& History() { return m_history; }
  int32_t ChangeBits() const { return m_changeBits; }
  void SetChangeBits(int32_t bits) { m_changeBits = bits; }
  // More lines were given than kept: saving over the original would lose them.
  bool IsTruncated() const { return m_truncated; }
  const EditorSettings& Settings() const { return m_settings; }

 private:
  void Changed(int32_t firstLine);
  // Records into action; a record that cannot be made marks it not undoable.
  void Record(CTediUndoAction* action, std::unique_ptr<CTediUndoData> record);

  const EditorSettings& m_settings;
  std::vector<std::unique_ptr<CTediLineData>> m_lines;
  CTediUndoList m_history;
  int32_t m_headerLines = -1;
  int32_t m_changeBits = 0;
  bool m_truncated = false;
};

}  // namespace taruvo
