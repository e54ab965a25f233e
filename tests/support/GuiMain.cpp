// Linked into test executables that show widgets: the application object is a QApplication.
#include <QApplication>
#include <memory>

std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) {
  return std::make_unique<QApplication>(argc, argv);
}
