// The mail window's output commands: the selected articles into one text
// file (format and encoding dialog, save dialog, the question about an
// existing file), and the selected MIME mails as EML files (the wizard of
// folder and prefix, a progress window that can cancel). The writing itself is
// ArticleOutput's.
#pragma once

#include <filesystem>

class QWidget;

namespace taruvo {

struct AppSettings;
class CTTitleView;

// The settings the output dialogs start from and store into (OTFFormat,
// OTFEncode); null: defaults kept for the run.
void InstallOutputSettings(AppSettings* settings);

void RunTextOutput(CTTitleView& view, const std::filesystem::path& dataFolder, QWidget* parent);
void RunEmlOutput(CTTitleView& view, QWidget* parent);

}  // namespace taruvo
