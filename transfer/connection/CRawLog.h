// The communication log of one access: every event, every sent buffer and
// every received line, byte for byte, for troubleshooting a server dialogue.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

class CRawLog {
 public:
  // Without a path the log is closed and never writes. With a path the file
  // is opened (created 0600, its folder created 0700 when missing); a file
  // whose last byte is Ctrl-Z loses that byte and the log continues after it.
  // When the open fails the log stays closed.
  CRawLog(const std::optional<std::filesystem::path>& path, bool flush);
  ~CRawLog();
  CRawLog(const CRawLog&) = delete;
  CRawLog& operator=(const CRawLog&) = delete;

  bool IsOpen() const { return m_fd >= 0; }

  // "###" + text + CR LF.
  void WriteLine(std::string_view text);
  // "*" + the bytes, or "###LOG DISABLED" CR LF while data logging is off.
  void WriteData(std::string_view bytes);
  // " " + line + CR LF, or "###LOG DISABLED" CR LF while data logging is off.
  void WriteReceivedLine(std::string_view line);
  void SetDataLogging(bool on);

 private:
  // A sent or received entry, or its stand-in while data logging is off.
  void WriteDataEntry(std::string_view prefix, std::string_view bytes, std::string_view suffix);
  void Append(std::string_view bytes);
  void FlushLocked();

  std::mutex m_lock;  // one entry is written as a whole
  int m_fd = -1;
  bool m_flush;
  bool m_dataLogging = true;
  std::string m_pending;  // buffered entries, written back at 64 KiB
};

// Makes the given log current (deleting the previous one, which writes its
// file back); null closes the log of the access. Called by the access thread
// when no connection exists.
void SetRawLog(std::unique_ptr<CRawLog> log);

// Entries to the current log; nothing happens when no log is current.
void WriteRawLogLine(std::string_view text);
void WriteRawLogText(std::u16string_view text);  // through code page 932
void WriteRawData(std::string_view bytes);
void WriteRawReceivedLine(std::string_view line);
void SetRawDataLogging(bool on);

// Switches data logging off for the lifetime of the scope, around a password
// or an authentication answer and the reply that follows it.
class RawLogDataOffScope {
 public:
  RawLogDataOffScope() { SetRawDataLogging(false); }
  ~RawLogDataOffScope() { SetRawDataLogging(true); }
  RawLogDataOffScope(const RawLogDataOffScope&) = delete;
  RawLogDataOffScope& operator=(const RawLogDataOffScope&) = delete;
};

}  // namespace taruvo
