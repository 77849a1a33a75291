// xdg-mime calls for the mailto: handler.
#include "app/instance/DefaultMailer.h"

#include <QProcess>

#include <optional>

#include "appcore/instance/DefaultMailer.h"
#include "appcore/instance/FolderIdentity.h"

namespace taruvo {

namespace {

// Queries and sets the desktop's mailto: handler by running xdg-mime and blocking the caller until
// it ends or the time limit passes. Both public functions derive the desktop file's name from the
// program and the canonical data folder, so the name written at registration is the one a later
// query compares with. Registration writes the file first and only then names it to xdg-mime.
constexpr int kXdgMimeMilliseconds = 15000;

// xdg-mime's standard output when it ran and succeeded.
std::optional<QByteArray> RunXdgMime(const QStringList& arguments) {
  QProcess process;
  process.setProgram("xdg-mime");
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start();
  // A program that cannot be started, for example because it is not installed, also ends here.
  if (!process.waitForFinished(kXdgMimeMilliseconds)) {
    qWarning("taruvo: xdg-mime did not run or finish");
    process.kill();
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    qWarning("taruvo: xdg-mime failed: %s", process.readAllStandardError().constData());
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

}  // namespace

bool IsDefaultMailer(const std::filesystem::path& program, const std::filesystem::path& dataFolder) {
  const auto output = RunXdgMime({"query", "default", kMailtoSchemeType});
  if (!output) return false;
  const std::string name = DesktopFileName(program, CanonicalFolder(dataFolder));
  return output->trimmed().toStdString() == name;
}

bool RegisterDefaultMailer(const std::filesystem::path& program, const std::filesystem::path& dataFolder) {
  const std::filesystem::path folder = CanonicalFolder(dataFolder);
  const std::string name = DesktopFileName(program, folder);
  if (!WriteDesktopFile(UserApplicationsFolder(), name, BuildMailtoDesktopEntry(program, folder))) {
    qWarning("taruvo: cannot write %s", (UserApplicationsFolder() / name).c_str());
    return false;
  }
  // Success with no output still counts, since the optional then holds an empty array.
  return RunXdgMime({"default", QString::fromStdString(name), kMailtoSchemeType}).has_value();
}

}  // namespace taruvo
