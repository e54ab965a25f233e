/*
 * Runs WorkScreenHost's open and close steps, keeping current_ as the one open screen and calling
 * frame_.stateChanged after each change.
 */
#include "client/app/WorkScreen.h"

bool WorkScreenHost::open(WorkScreenKind kind) {
  if (current_ && current_->kind() == kind) return false;
  if (!frame_.available(kind)) return false;
  if (current_ && !current_->closeQuery()) return false;
  WorkScreen* old = current_;
  // However the creation ends (refused, failed, thrown), the frame shows the state it is in.
  struct Settle {
    const Frame& frame;
    ~Settle() { frame.stateChanged(); }
  } settle{frame_};
  if (old) frame_.showPanel(true);
  WorkScreen* next = frame_.create(kind);
  if (!next) return false;
  current_ = next;
  // The old screen is disposed only after the new one exists, so a failed creation keeps it
  // current and open.
  if (old) frame_.dispose(old);
  frame_.showPanel(false);
  return true;
}

bool WorkScreenHost::close() {
  if (!current_) return true;
  if (!current_->closeQuery()) return false;
  WorkScreen* old = current_;
  current_ = nullptr;
  frame_.dispose(old);
  frame_.stateChanged();
  return true;
}

bool WorkScreenHost::closingByItself(WorkScreen* screen) {
  // A null screen or one that is not current is allowed to close without being asked.
  if (!screen || screen != current_) return true;
  if (!screen->closeQuery()) return false;
  current_ = nullptr;
  frame_.stateChanged();
  return true;
}
