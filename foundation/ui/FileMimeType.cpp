// The MIME database's type of a file, from a head the program read itself.
#include "foundation/ui/FileMimeType.h"

#include <QByteArray>
#include <QMimeDatabase>
#include <optional>

#include "foundation/ui/QtText.h"
#include "platform/files/WholeFiles.h"
#include "platform/text/WideText.h"

namespace taruvo {

QMimeType MimeTypeOfFile(const std::filesystem::path& file) {
  const QMimeDatabase mimes;
  const QString name = ToQString(WideFromPath(file));
  const std::optional<RegularFileHead> head = ReadRegularFileHead(file, kMimeHeadBytes, true);
  if (!head) return mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  return mimes.mimeTypeForFileNameAndData(
      name, QByteArray(head->bytes.data(), static_cast<qsizetype>(head->bytes.size())));
}

}  // namespace taruvo
