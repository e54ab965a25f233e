#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/Cli.h"

namespace {

// The commands that run a session of the communication library, whose session window needs a
// widget application, and the reports, whose fonts need a graphical one. Nobody sees a window:
// they run on the offscreen platform, where the library asks nothing and closes its window by
// itself.
bool needsWindowSystem(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0) {
      ++i;
      continue;
    }
    if (std::strncmp(argv[i], "--", 2) == 0) continue;
    for (const char* command : {"send", "receive", "sendreceive", "rereceive", "sent-results", "report"})
      if (std::strcmp(argv[i], command) == 0) return true;
    return false;
  }
  return false;
}

// The offscreen platform says what it cannot do with a window nobody sees; that is no news on
// a console.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && (message.startsWith(QLatin1String("This plugin does not support")) ||
                               message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char* argv[]) {
  // The command's own arguments, read before the application sees them: a widget application
  // takes options such as "--style" for itself and would drop them.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  std::unique_ptr<QCoreApplication> application;
  if (needsWindowSystem(argc, argv)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreen);
    static int programOnly = 1;
    application = std::make_unique<QApplication>(programOnly, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QTextStream out(stdout);
  QTextStream err(stderr);
  out.setEncoding(QStringConverter::Utf8);
  err.setEncoding(QStringConverter::Utf8);
  const int code = runCli(arguments, out, err);
  out.flush();
  err.flush();
  return code;
}
