// The folder a file dialog of one kind starts in, as Qt takes it: the
// installed default folder of the kind (DialogFolders), else an empty text
// (Qt's own choice).
#pragma once

#include <QString>

namespace taruvo {

// target: a DialogFolderTarget.
QString DialogStartFolder(int target);

}  // namespace taruvo
