// The attached-files bar: one line of text under a mail that names its
// attached files (the mail window's older way of showing them). A double
// click on it, or the command "添付ファイル(&A)...", opens the extract
// dialog over the same files.
#pragma once

#include <QFrame>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QLabel;

namespace taruvo {

class AttachmentListFrame;

// One attached file as the bar and the extract dialog hold it.
struct AttachedFileEntry {
  uint32_t index = 0;          // the window's attachment index (for its attachment request)
  std::filesystem::path path;  // where the window produces it; the name part is shown
  bool messagePart = false;    // opens as a nested mail
  bool convertible = false;    // text that may be opened or saved converted
};

// The bar's text: empty without files; else the count, " 個の添付ファイル
// があります。ここをダブルクリックすると取り出せます。\r\n" and each file's
// name followed by two spaces.
std::u16string AttachedFilesBarText(const std::vector<AttachedFileEntry>& files);

class CAttachedFilesBar : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kBarId = 368;
  static constexpr int kTextId = 1000;

  explicit CAttachedFilesBar(QWidget* parent = nullptr);

  // The window that produces the files (the attachment request).
  void SetFrame(AttachmentListFrame* frame) { m_frame = frame; }
  // Shows the files (the bar is hidden when there are none).
  void SetFiles(std::vector<AttachedFileEntry> files);
  void Clear() { SetFiles({}); }
  const std::vector<AttachedFileEntry>& Files() const { return m_files; }
  QString Text() const;

  // "添付ファイル(&A)...": the extract dialog over the bar's files.
  void OnExtract();
  // Whether that command is enabled.
  bool CanExtract() const { return !m_files.empty(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Runs the dialog; tests replace it.
  virtual void RunExtractDialog();

 private:
  AttachmentListFrame* m_frame = nullptr;
  QLabel* m_text;
  std::vector<AttachedFileEntry> m_files;
};

// A widget that holds content with the bar under it, as a window whose
// files the bar shows lays them out.
QWidget* StackOverBar(QWidget* content, CAttachedFilesBar* bar);

}  // namespace taruvo
