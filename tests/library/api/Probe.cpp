// A small program that uses libTessel32.so as any outside program would: through Tessel32.h
// only, without an application object of its own.
//   tessel32_probe reginfo KEY | regupdate KEY | send KEY | receive KEY | sendreceive KEY
//                  | envsetup KEY ok|cancel
// Prints "result=N" and what else the command produced, one item per line.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "library/api/Tessel32.h"

namespace {

// Runs on the library's application thread: presses the named button of the modal dialog.
void pressWhenShown(const std::string& button) {
  QWidget* w = QApplication::activeModalWidget();
  if (!w || !w->isVisible()) {
    QTimer::singleShot(10, [button] { pressWhenShown(button); });
    return;
  }
  if (auto* b = w->findChild<QPushButton*>(QString::fromStdString(button))) b->click();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  const char* key = argv[2];
  std::printf("app-before=%s\n", QCoreApplication::instance() ? "yes" : "none");
  int result = 0;
  if (command == "reginfo") {
    char out[64] = {};
    result = GetRegInfo(key, out);
    std::printf("out=%s\n", out);
  } else if (command == "regupdate") {
    char out[260] = {};
    result = RegistryUpdate(key, out);
    std::printf("out=%s\n", out);
  } else if (command == "send") {
    result = Send(key);
  } else if (command == "receive") {
    result = Receive(key);
  } else if (command == "sendreceive") {
    int sent = 12345, received = 12345;
    result = SendReceive(key, &sent, &received);
    std::printf("send=%d\nreceive=%d\n", sent, received);
  } else if (command == "envsetup" && argc > 3) {
    const std::string button = argv[3];
    // The library creates the application object when it needs windows; then the button is
    // pressed from the application's own thread.
    std::thread helper([button] {
      for (int i = 0; i < 2000; ++i) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
          QMetaObject::invokeMethod(app, [button] { pressWhenShown(button); }, Qt::QueuedConnection);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    result = EnvSetup(key);
    helper.join();
  } else {
    return 2;
  }
  std::printf("result=%d\n", result);
  std::printf("app-after=%s\n", QCoreApplication::instance() ? "yes" : "none");
  return 0;
}
