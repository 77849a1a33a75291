// The questions the mailbox page asks while it edits the tree: the new
// folder and new mailbox wizards (a name, then a place), the move wizard
// (a place), the rename dialog, and the question whether a renamed
// mailbox's sorting destinations follow. The program asks with its dialogs
// (MakeQtSelectorTreeDialogs); tests answer from a script.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/mailboxtree/MailboxTreeEdits.h"

class QWidget;

namespace taruvo {

struct SelectorNode;

// Why a name cannot be used, or none.
using SelectorNameCheck = std::function<std::optional<std::u16string>(std::u16string_view)>;

struct SelectorPlace {
  SelectorNode* target = nullptr;
  TreeInsertPosition position = TreeInsertPosition::After;
};

struct SelectorNewNode {
  std::u16string name;
  SelectorPlace place;
};

enum class SelectorAnswer { Yes, No, Cancel };

class SelectorTreeDialogs {
 public:
  virtual ~SelectorTreeDialogs() = default;
  // The new folder (mailbox false) or new mailbox wizard; none on cancel.
  virtual std::optional<SelectorNewNode> AskNewNode(bool mailbox, SelectorNode& root,
                                                    const std::vector<SelectorNode*>& selected,
                                                    const SelectorNameCheck& check) = 0;
  // The move wizard's place; none on cancel.
  virtual std::optional<SelectorPlace> AskMovePlace(SelectorNode& root, const std::vector<SelectorNode*>& selected) = 0;
  // The rename dialog; none on cancel.
  virtual std::optional<std::u16string> AskRename(std::u16string_view name, const SelectorNameCheck& check) = 0;
  virtual SelectorAnswer AskYesNoCancel(std::u16string_view text) = 0;
};

// The program's dialogs, parented to parent.
std::unique_ptr<SelectorTreeDialogs> MakeQtSelectorTreeDialogs(QWidget* parent);

}  // namespace taruvo
