// The main of every test executable: a QApplication when widgets are linked (offscreen), else a
// QCoreApplication, so Qt classes that need an application object work in every test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

// Defined by tests that need widgets (tests/support/GuiMain.cpp overrides through this hook).
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) __attribute__((weak));

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QCoreApplication> app =
      makeTestApplication ? makeTestApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
