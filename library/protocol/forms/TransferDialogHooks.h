#pragma once
// Puts the transfer progress dialog between a conversation and the session window's hooks: every
// call goes on to `inner`; transfers also show, advance and hide the dialog (created on first
// use), and 취소 in the dialog counts as a cancel request.

#include "library/protocol/ProtocolHooks.h"
#include "library/protocol/forms/TransferProgressDialog.h"

#include <QPointer>
#include <functional>

class QWidget;

class TransferDialogHooks : public protocol::ProtocolHooks {
 public:
  explicit TransferDialogHooks(protocol::ProtocolHooks& inner, QWidget* parent = nullptr, bool topMost = false,
                               bool confineMouse = false);
  ~TransferDialogHooks() override;

  void status(const QString& text) override { inner_.status(text); }
  void record(const QString& text) override { inner_.record(text); }
  void percent(int value) override { inner_.percent(value); }
  void notice(const QString& text) override { inner_.notice(text); }
  void processEvents() override;
  bool cancelRequested() override;
  void transferStarted(bool sending, qint64 totalBytes) override;
  void transferProgress(qint64 doneBytes) override;
  void transferFinished() override;

  // The dialog, once a transfer has made it (for the session window to connect cancelPressed).
  TransferProgressDialog* dialog() const { return dialog_; }
  // Called with the dialog when it is first made.
  void setOnCreated(std::function<void(TransferProgressDialog*)> onCreated) { onCreated_ = std::move(onCreated); }

 private:
  protocol::ProtocolHooks& inner_;
  QPointer<QWidget> parent_;
  bool topMost_, confineMouse_;
  QPointer<TransferProgressDialog> dialog_;
  std::function<void(TransferProgressDialog*)> onCreated_;
};
