#pragma once
// A work screen opens inside the main window (batch headers, templates, received-data
// inquiries); at most one is open at a time. The host runs the open and close protocol:
//
//   open(kind): the same kind already open: nothing. Another one open: it is asked whether it
//   may close (its own close query, which may ask about unsaved changes); a refusal ends the
//   request. Otherwise the picture panel is shown, the new screen created, the old one closed,
//   and the panel hidden again; then the menu follows the new state.

#include <functional>

#include "client/app/MainMenu.h"

class WorkScreen {
 public:
  virtual ~WorkScreen() = default;
  virtual WorkScreenKind kind() const = 0;
  // True when the screen may close now. May ask the user; must not close the screen itself.
  virtual bool closeQuery() = 0;
};

class WorkScreenHost {
 public:
  // What the main window does for the host.
  struct Frame {
    // Whether a screen of `kind` can be made at all (screens of later parts may be missing).
    std::function<bool(WorkScreenKind kind)> available;
    // Creates the screen of `kind`, or nothing (not available, or its creation failed).
    std::function<WorkScreen*(WorkScreenKind kind)> create;
    // Removes a screen that agreed to close (frees it and its window).
    std::function<void(WorkScreen* screen)> dispose;
    std::function<void(bool visible)> showPanel;
    // Shows the menu, panel and close state that belong to whether a screen is open.
    std::function<void()> stateChanged;
  };

  explicit WorkScreenHost(Frame frame) : frame_(std::move(frame)) {}

  WorkScreen* current() const { return current_; }
  bool isOpen() const { return current_ != nullptr; }

  // True when a screen of `kind` was opened by this call. A kind that cannot be made does
  // nothing; a creation that fails leaves the old screen open.
  bool open(WorkScreenKind kind);
  // Asks the open screen to close; true when none is open afterwards.
  bool close();
  // The screen's own window is closing (its close button): asks it, and on agreement forgets
  // it. False when it refuses. The caller frees the window.
  bool closingByItself(WorkScreen* screen);

 private:
  Frame frame_;
  WorkScreen* current_ = nullptr;
};
