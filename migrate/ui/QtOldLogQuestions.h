// The questions of the predecessor's log readers as dialogs: the unknown
// member id (463) and the two index conversion errors (470, 530).
#pragma once

#include <functional>

#include "migrate/OldLogQuestions.h"

class QWidget;

namespace taruvo {

class QtOldLogQuestions final : public OldLogQuestions {
 public:
  // parent: the window the dialogs belong to (asked each time; may be null).
  explicit QtOldLogQuestions(std::function<QWidget*()> parent) : m_parent(std::move(parent)) {}

  std::optional<std::u16string> AskMemberId(std::u16string_view mailboxName,
                                            std::span<const std::u16string> candidates) override;
  void TextFileUnusable(TextFileProblem problem, const IndexConversionPaths& paths) override;

 private:
  QWidget* Parent() const { return m_parent ? m_parent() : nullptr; }

  std::function<QWidget*()> m_parent;
};

}  // namespace taruvo
