// A mail held in memory with any line ends (LF, CR or CR LF), read as the
// store's form (every line end CR LF) without converting it whole first:
// each block is converted when something reads it, so the bytes the
// display never reads (large attachments) are only counted, not copied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/files/FileReadBuffer.h"

namespace taruvo {

class StoreFormView : public CXXFile {
 public:
  StoreFormView();
  ~StoreFormView() override;

  // For a mail read in pieces: takes what was read so far (a longer start
  // of the same bytes at each call) while it is still in the processor's
  // cache, so that OpenMail, given the whole mail next, has only the rest
  // to go through.
  void TakeMailStart(std::string_view readSoFar);

  // Opens mail for reading in the store's form; mail stays the caller's and
  // must outlive the open view. The buffers are kept from one mail to the
  // next. Never fails.
  void OpenMail(std::string_view mail, const std::filesystem::path& name = {});

  // Reads the mail file at path whole into a buffer the view keeps from one
  // file to the next (never zero-filled), counting each piece as it comes
  // while it is still in the processor's cache, and opens it as OpenMail
  // does. False, with the view closed, when the file cannot be read whole.
  [[nodiscard]] bool OpenMailFile(const std::filesystem::path& path);

  // The length of the store's form (what GetLength gives while open).
  uint64_t StoreLength() const;
  // The store's form of [start, end) (clipped at its length), converted
  // where it was not yet; valid until the next OpenMail.
  std::string_view StoreBytes(uint64_t start, uint64_t end);

  // Each occurrence of pattern inside [start, end) of the store's form, in
  // order, by its position there, found in the mail as it is (nothing is
  // converted); found returns false to stop. Only for a pattern that opens
  // with CR LF and holds no other CR or LF, inside the store's length:
  // false, with nothing reported, for any other.
  [[nodiscard]] bool FindLineStartPattern(uint64_t start, uint64_t end, std::string_view pattern,
                                          const std::function<bool(uint64_t position)>& found);

 private:
  class Storage;
  struct Blocks;

  std::unique_ptr<Blocks> m_blocks;
  FileReadBuffer m_file;
};

}  // namespace taruvo
