// The distribution-group command: the group dialog over the application's
// groups, refused while an access runs (the access reads the groups) and
// holding timer accesses back while it is open; TADDBOOK.DAT is written
// when it has closed.
#pragma once

class QWidget;

namespace taruvo {

class AccessControl;
class CTaruvoApp;
class ProgramWhosWho;

void RunDistributionGroups(CTaruvoApp& app, AccessControl& access, ProgramWhosWho& whosWho, QWidget* parent);

}  // namespace taruvo
