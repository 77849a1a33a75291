// The mailbox tree the application installs, for walks over the rooms in
// tree order outside the control center (the re-collation after an
// import). Null while none is installed: callers then take the registry's
// order.
#pragma once

namespace taruvo {

class MailboxTree;

const MailboxTree* CurrentMailboxTree();
// Installs the tree (null uninstalls it) and returns the previous one.
const MailboxTree* SetMailboxTree(const MailboxTree* tree);

}  // namespace taruvo
