/*
 * Wraps another hooks object and forwards every call to it, while also driving a progress dialog
 * that is created on the first transfer. A click on the dialog's cancel button is ORed into
 * cancelRequested().
 */
#include "library/protocol/forms/TransferDialogHooks.h"

#include <QCoreApplication>

TransferDialogHooks::TransferDialogHooks(protocol::ProtocolHooks& inner, QWidget* parent, bool topMost,
                                         bool confineMouse)
    : inner_(inner), parent_(parent), topMost_(topMost), confineMouse_(confineMouse) {}

TransferDialogHooks::~TransferDialogHooks() {
  // A dialog with a parent is deleted by Qt together with that parent, so only an orphan is
  // deleted here; the QPointer is null if the dialog is already gone.
  if (dialog_ && !dialog_->parent()) delete dialog_.data();
}

void TransferDialogHooks::processEvents() {
  inner_.processEvents();
  // The dialog must repaint and take its 취소 click even when the caller pumps nothing.
  QCoreApplication::processEvents();
}

bool TransferDialogHooks::cancelRequested() { return inner_.cancelRequested() || (dialog_ && dialog_->cancelled()); }

void TransferDialogHooks::transferStarted(bool sending, qint64 totalBytes) {
  if (!dialog_) {
    dialog_ = new TransferProgressDialog(parent_);
    dialog_->setTopMost(topMost_);
    // Mouse confinement is only requested together with top-most.
    dialog_->setConfineMouse(confineMouse_ && topMost_);
    if (onCreated_) onCreated_(dialog_);
  }
  dialog_->begin(sending, totalBytes);
  dialog_->show();
  inner_.transferStarted(sending, totalBytes);
}

void TransferDialogHooks::transferProgress(qint64 doneBytes) {
  if (dialog_) dialog_->advance(doneBytes);
  inner_.transferProgress(doneBytes);
}

void TransferDialogHooks::transferFinished() {
  if (dialog_) dialog_->end();
  inner_.transferFinished();
}
