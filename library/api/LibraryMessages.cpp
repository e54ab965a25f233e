/*
 * Implements Messages with Qt message boxes when they can be shown and with standard error when
 * they cannot. boxes() decides on every call: when no QApplication can be had or the platform has
 * no screen, texts go to the console, questions return their default answer, inputs return
 * nothing, and wait and progress windows are skipped. The Qt implementation is created on the
 * first call that can show boxes and kept from then on.
 */
#include "library/api/LibraryMessages.h"

#include <QGuiApplication>
#include <cstdio>

#include "common/widgets/QtMessages.h"
#include "library/api/GuiHost.h"

namespace tessel::api {

LibraryMessages::LibraryMessages(GuiHost& gui) : gui_(gui) {}
LibraryMessages::~LibraryMessages() = default;

Messages* LibraryMessages::boxes() {
  // ensure() may create the QApplication here.
  if (!gui_.ensure()) return nullptr;
  // Nobody can see or answer a box on a platform without a screen.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return nullptr;
  // Created once and reused for the rest of this object's life.
  if (!qt_) qt_ = std::make_unique<QtMessages>(QString::fromLatin1(kBoxCaption));
  return qt_.get();
}

void LibraryMessages::console(const QString& text) const {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  // Flushed so each line appears at once, in order with the host's own output.
  std::fflush(stderr);
}

void LibraryMessages::information(const QString& text) {
  if (Messages* m = boxes()) m->information(text);
  else console(text);
}

void LibraryMessages::error(const QString& text) {
  if (Messages* m = boxes()) m->error(text);
  else console(text);
}

bool LibraryMessages::confirm(const QString& text, bool yesIsDefault) {
  if (Messages* m = boxes()) return m->confirm(text, yesIsDefault);
  console(text);
  // Without boxes the default stands in for the answer: with yesIsDefault true the result is true.
  return yesIsDefault;
}

MsgButton LibraryMessages::question(const QString& text, MsgButtons buttons, MsgButton defaultButton) {
  if (Messages* m = boxes()) return m->question(text, buttons, defaultButton);
  console(text);
  return defaultButton;
}

MsgButton LibraryMessages::box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                               MsgButton defaultButton) {
  if (Messages* m = boxes()) return m->box(text, caption, icon, buttons, defaultButton);
  console(text);
  return defaultButton;
}

void LibraryMessages::showWait(const QString& text) {
  if (Messages* m = boxes()) m->showWait(text);
}

void LibraryMessages::showProgress(const QString& text, int low, int high, bool countMode) {
  if (Messages* m = boxes()) m->showProgress(text, low, high, countMode);
}

void LibraryMessages::stepProgress() {
  // Goes straight to the Qt implementation without boxes(): if no box was ever shown, there is
  // nothing to step.
  if (qt_) qt_->stepProgress();
}

void LibraryMessages::closeWait() {
  // Likewise, there is no wait window to close unless the Qt implementation exists.
  if (qt_) qt_->closeWait();
}

std::optional<QString> LibraryMessages::inputText(const QString& caption, const QString& label, const QString& value) {
  if (Messages* m = boxes()) return m->inputText(caption, label, value);
  // With no boxes the input counts as not given, the same as a cancelled prompt.
  return std::nullopt;
}

std::optional<QString> LibraryMessages::inputSecret(const QString& caption, const QString& label, const QString& previous) {
  if (Messages* m = boxes()) return m->inputSecret(caption, label, previous);
  return std::nullopt;
}

}  // namespace tessel::api
