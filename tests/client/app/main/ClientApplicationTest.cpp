// This test executable runs on the client's own application object, so that a failure escaping
// an event handler takes the same road as in the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "client/app/forms/ClientApplication.h"
#include "client/app/forms/PicturePanel.h"
#include "client/app/forms/TfmMain.h"
#include "common/Cp949.h"
#include "tests/client/app/main/Fakes.h"

std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) {
  return std::make_unique<ClientApplication>(argc, argv);
}

TEST(ClientApplication, AFailureNoScreenHandledIsShownLoggedAndTheClientGoesOn) {
  ContextFixture f;
  FakeData data;
  TfmMain::Services services;
  services.data = &data;
  TfmMain window(f.context, services);
  int runs = 0;
  window.catalog().setAction(Command::SendReceive, [&](const MenuItem&) {
    ++runs;
    throw std::runtime_error("송신 폴더에 쓸 수 없습니다.");
  });
  window.show();
  QAbstractButton* sendReceive = window.picturePanel()->button(6);
  QTest::mouseClick(sendReceive, Qt::LeftButton);
  QTest::mouseClick(sendReceive, Qt::LeftButton);  // still running, still answering
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(f.messages.texts(QStringLiteral("error")), QStringList(2, QStringLiteral("송신 폴더에 쓸 수 없습니다.")));
  EXPECT_TRUE(cp949::decodeLossy(f.logFile()).contains(QStringLiteral("05 09:30:00 에러 송신 폴더에 쓸 수 없습니다.\r\n")));
  EXPECT_TRUE(window.isVisible());
}
