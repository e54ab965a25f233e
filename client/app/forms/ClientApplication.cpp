/*
 * Wraps every event delivery in a try block. An exception that leaves a handler becomes text for
 * one process-wide handler, or for qWarning when no handler is set, so the client keeps running.
 */
#include "client/app/forms/ClientApplication.h"

#include <exception>

namespace {
ClientApplication::ErrorHandler& handler() {
  static ClientApplication::ErrorHandler h;
  return h;
}
}  // namespace

ClientApplication::ClientApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ClientApplication::setErrorHandler(ErrorHandler h) { handler() = std::move(h); }

QString ClientApplication::currentExceptionText() {
  try {
    // This rethrows the exception being handled; outside a catch block it would call
    // std::terminate.
    throw;
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    // An exception with an empty what() gets the generic text.
    return text.isEmpty() ? QStringLiteral("알 수 없는 오류가 발생하였습니다.") : text;
  } catch (...) {
    return QStringLiteral("알 수 없는 오류가 발생하였습니다.");
  }
}

bool ClientApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const QString text = currentExceptionText();
    if (handler()) {
      // A failure while reporting must not end the client either.
      try {
        handler()(text);
      } catch (...) {
        qWarning("%s", qPrintable(text));
      }
    } else {
      qWarning("%s", qPrintable(text));
    }
    // The event is reported as not handled.
    return false;
  }
}
