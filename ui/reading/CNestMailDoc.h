// The document of a nested-mail window: a mail that came as a part of
// another one, read from its temporary file. It decodes the file, keeps the
// header lines, builds what the window shows (header strip, text, attached
// files in a private work folder), saves the mail's own parts, prepares the
// send dialog from it, and deletes the temporary file when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codec/header/HeaderFieldLines.h"
#include "platform/outcome/OutcomeFwd.h"
#include "store/room/ReplyPreparation.h"
#include "ui/attachments/AttachmentWorkFolder.h"

namespace taruvo {

class CSuperMailDecoder;
class CUniStr;
class CNestMailView;

// Where the nested mail came from: the account address, room and article of
// the mail that held it.
struct NestMailOrigin {
  std::u16string accountAddress;
  uint32_t roomId = 0;
  uint32_t number = 0;
};

// A file of the nested mail's list: its part index and where it was put.
struct NestMailAttachment {
  uint32_t index = 0;
  std::filesystem::path path;
  bool enclosedMail = false;
  bool text = false;
};

// The two header strip lines ("date sender\r\n", "subject\r\n") of a mail's
// header lines; sender names come through the address book's list (only
// missing names, or every name when whosWhoMode is 1).
std::vector<std::u16string> NestMailHeaderStrip(const HeaderLines& lines, int whosWhoMode);
// "入れ子メール " and the subject, or "(無題)" for an empty one.
std::u16string NestMailTitle(std::u16string_view subject);

class CNestMailDoc {
 public:
  // dataFolder: where the attached files' work folder is made.
  explicit CNestMailDoc(std::filesystem::path dataFolder);
  ~CNestMailDoc();
  CNestMailDoc(const CNestMailDoc&) = delete;
  CNestMailDoc& operator=(const CNestMailDoc&) = delete;

  // The font selection the next document starts with (1 to 4; anything
  // else becomes 1).
  static void SetDefaultFontSelection(int n);
  static int DefaultFontSelection();

  // The view the document shows itself in (may stay null in tests).
  void SetView(CNestMailView* view) { m_view = view; }
  // Set: the files go to this instead of the view's icon list (the
  // attached-files bar of AttachedFiles2x), at each display.
  std::function<void(const std::vector<NestMailAttachment>&)> showFiles;

  // Reads and decodes the file, which the document owns from now on (it is
  // deleted with the document even when it cannot be read). False, with
  // "<path>をオープンできません。" shown, when it cannot be opened.
  [[nodiscard]] bool OnOpenDocument(const std::filesystem::path& path);
  void SetOrigin(NestMailOrigin origin);
  const NestMailOrigin& Origin() const { return m_origin; }
  // n (1 to 4) applied to the view, and the display built again.
  void SetFontSelection(int n);
  int FontSelection() const { return m_fontSelection; }
  // The display settings changed: the same again.
  void OnDisplaySettingsChanged();
  // Writes part `index` of the nested mail to path; convert: a text part is
  // offered for conversion.
  [[nodiscard]] Outcome SavePart(uint32_t index, const std::filesystem::path& path, bool convert);
  // The send dialog's source for kind 0 new mail, 1 reply, 2 reply to all,
  // 3 forward, with the selected text; the account comes from the origin.
  ReplySource PrepareCompose(int kind, std::u16string_view selectedText, ReplyServices& services);
  // Builds the display again: header strip, text and files.
  void Rebuild();

  const std::filesystem::path& Path() const { return m_path; }
  const HeaderLines& Header() const { return m_header; }
  const std::vector<std::u16string>& HeaderStrip() const { return m_strip; }
  const std::u16string& DisplayText() const { return m_displayText; }
  const std::vector<NestMailAttachment>& Attachments() const { return m_attachments; }
  std::u16string Title() const;

 private:
  void BuildAttachments(class CXXFile& file);
  void ShowInView();

  std::filesystem::path m_dataFolder;
  std::filesystem::path m_path;
  NestMailOrigin m_origin;
  HeaderLines m_header;
  int m_fontSelection;
  std::unique_ptr<CSuperMailDecoder> m_decoder;
  AttachmentWorkFolder m_work;
  std::vector<std::u16string> m_strip;
  std::u16string m_subject;
  std::u16string m_displayText;
  std::shared_ptr<CUniStr> m_display;
  std::vector<NestMailAttachment> m_attachments;
  CNestMailView* m_view = nullptr;
};

}  // namespace taruvo
