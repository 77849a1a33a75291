// The distribution-group command: the group dialog over the application's
// groups, refused while an access runs (the access reads the groups) and
// holding timer accesses back while it is open; TADDBOOK.DAT is written
// when it has closed.
#pragma once

#include <functional>

class QWidget;

namespace taruvo {

class AccessControl;
class CommandTable;
class CTaruvoApp;
class ProgramWhosWho;

void RunDistributionGroups(CTaruvoApp& app, AccessControl& access, ProgramWhosWho& whosWho, QWidget* parent);
// The command (32792) in table: run runs it; it is enabled only while no
// access runs.
void AddDistributionGroupsCommand(CommandTable& table, AccessControl& access, std::function<void()> run);

}  // namespace taruvo
