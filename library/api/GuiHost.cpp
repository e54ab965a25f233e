#include "library/api/GuiHost.h"

#include <QApplication>
#include <QThread>

namespace tessel::api {

namespace {

bool displayAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// QApplication keeps references to these for its whole life.
int gArgc = 1;
char gArg0[] = "Tessel32";
char* gArgv[] = {gArg0, nullptr};

}  // namespace

GuiHost::GuiHost() = default;

GuiHost::~GuiHost() {
  if (owned_) {
    // Windows of this call are gone; let deferred deletions run before the application goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    owned_.reset();
  }
}

bool GuiHost::ensure() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    if (!qobject_cast<QApplication*>(app)) {
      problem_ = QStringLiteral("이 프로그램은 창을 표시할 수 없습니다.");
      return false;
    }
    if (QThread::currentThread() != app->thread()) {
      problem_ = QStringLiteral("창은 프로그램의 주 스레드에서만 표시할 수 있습니다.");
      return false;
    }
    return true;
  }
  if (!displayAvailable()) {
    problem_ = QStringLiteral("화면(DISPLAY)이 없어 창을 표시할 수 없습니다.");
    return false;
  }
  gArgc = 1;
  owned_ = std::make_unique<QApplication>(gArgc, gArgv);
  return true;
}

}  // namespace tessel::api
