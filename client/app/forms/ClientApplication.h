#pragma once
#include <QApplication>
#include <functional>

// The client's application object. Every failure that no screen handled (an exception escaping
// an event handler) reaches the error handler installed by the main window, which shows it and
// writes it to the monthly log; the client then goes on.
class ClientApplication : public QApplication {
  Q_OBJECT
 public:
  ClientApplication(int& argc, char** argv);

  using ErrorHandler = std::function<void(const QString& text)>;
  static void setErrorHandler(ErrorHandler handler);
  // The text of the exception being handled (call inside a catch block).
  static QString currentExceptionText();

  bool notify(QObject* receiver, QEvent* event) override;
};
