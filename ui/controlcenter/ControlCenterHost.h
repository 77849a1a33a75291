// What the control center needs of the windows that host it: the left bar
// of the main frame and its own child window. The application implements
// it over the main frame; tests give a recorded one.
#pragma once

namespace taruvo {

class ControlCenterHost {
 public:
  virtual ~ControlCenterHost() = default;
  virtual bool BarVisible() const = 0;
  // Shows or hides the bar and lays the main frame out again.
  virtual void ShowBar(bool show) = 0;
  // Makes the dialog a child of the bar again, over the bar's inner area.
  virtual void PlaceInBar() = 0;
  // Whether the dialog lives inside a control-center child window now.
  virtual bool InChildFrame() const = 0;
  // Opens the control-center child window, which takes the dialog over.
  virtual void OpenChildFrame() = 0;
  // Closes that window (it hands the dialog back to the bar).
  virtual void CloseChildFrame() = 0;
  // Activates the child window and brings it into view.
  virtual void ActivateChildFrame() = 0;
  // The focus goes to the active MDI child (Escape, closing the bar).
  virtual void FocusActiveChild() = 0;
  // Moves on to the next MDI child window (Escape in the child window).
  virtual void NextChildWindow() = 0;
};

}  // namespace taruvo
