// The view of a nested-mail window: the lower pane of a mail window (header
// strip, text, attached files) with no list of articles above it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/reading/CLowerView.h"

namespace taruvo {

class CUniStr;
struct NestMailAttachment;

class CNestMailView : public CLowerView {
  Q_OBJECT

 public:
  explicit CNestMailView(QWidget* parent = nullptr);

  // The header strip's lines, the text and the file list, then the layout.
  void ShowNestedMail(const std::vector<std::u16string>& strip, std::shared_ptr<CUniStr> text,
                      const std::vector<NestMailAttachment>& files);
};

}  // namespace taruvo
