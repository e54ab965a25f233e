// The main of every test executable: a QApplication when widgets are linked, else a
// QCoreApplication, so Qt classes that need an application object work in every test. Tests run
// headless and with leak detection off however they are started (ctest, by hand, a debugger).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

// Defined by the object library fbtarn_testgui for tests that show widgets.
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) __attribute__((weak));

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("FBTARN_BIN")) qputenv("FBTARN_BIN", FBTARN_BIN_DIR);
  if (!qEnvironmentVariableIsSet("FBTARN_SOURCE")) qputenv("FBTARN_SOURCE", FBTARN_SOURCE_DIR);
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QCoreApplication> app =
      makeTestApplication ? makeTestApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
