// The Rid'o Zed command given outside a mail window: the address book's
// dialog over the application's list, which is saved once the dialog has
// closed, and the open windows then show the names anew.
#pragma once

class QWidget;

namespace taruvo {

class AppContext;
class CTaruvoApp;
class IdleQueue;

void RunWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, QWidget* parent);

}  // namespace taruvo
