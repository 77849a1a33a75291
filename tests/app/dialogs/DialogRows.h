// Every dialog of the program and of the installer, as the layout walk opens
// it: one row a dialog class, and one for each dialog a function makes in
// place, each opening its dialog over inputs of its own, in the state that
// shows its prose (a row may open it more than once, in several states).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace taruvo::test {

// Looks at a dialog while it shows.
using DialogLook = std::function<void(QDialog&)>;

struct DialogRow {
  // The dialog's class; for a dialog made in place, its file and function
  // ("compose/ui/CSendMailDialog.cpp AskForwardDistortion").
  std::string name;
  std::function<void(const DialogLook&)> open;
};

// Shows the dialog, lets its layout settle, looks at it and hides it.
void ShowAndLook(QDialog& dialog, const DialogLook& look);

// Makes the dialog (whose constructor takes the arguments) and shows it.
template <typename Dialog, typename... Args>
void Look(const DialogLook& look, Args&&... args) {
  Dialog dialog(std::forward<Args>(args)...);
  ShowAndLook(dialog, look);
}

// Runs `run`, which opens a modal dialog and waits in it: the dialog is
// looked at and closed (rejected). A run that opens none fails the test.
void LookAtModal(const std::function<void()>& run, const DialogLook& look);

// The rows, by the folders that hold the dialogs.
std::vector<DialogRow> LowerDialogRows();       // foundation, codec, transfer, addressbook
std::vector<DialogRow> SubsystemDialogRows();   // store, sort, compose, migrate
std::vector<DialogRow> WindowDialogRows();      // ui, options
std::vector<DialogRow> ProgramDialogRows();     // app, setup

}  // namespace taruvo::test
