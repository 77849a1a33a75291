// The Rid'o Zed command and the other ways the program opens the address
// book's dialog (pick mode for the group members): the dialog over the
// application's list, which is saved once the dialog has closed, and the
// open windows then show the names anew.
#pragma once

#include <vector>

#include "codec/header/AddressList.h"

class QWidget;

namespace taruvo {

class AppContext;
class CTaruvoApp;
class IdleQueue;

void RunWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, QWidget* parent);
// Pick mode with "OK": the chosen entries' addresses; false when cancelled.
bool PickFromWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, QWidget* parent,
                     std::vector<ADDRESS_NAME>& picked);

}  // namespace taruvo
