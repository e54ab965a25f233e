// The transfer progress dialog driven through the hooks, and its 취소 ending a transfer.
#include "library/protocol/TcpProtocol.h"
#include "library/protocol/forms/TransferDialogHooks.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tools/vanserver/ServerXml.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Looks up the button by its label among the dialog's child buttons and gives null when none
// matches.
QPushButton* cancelButton(TransferProgressDialog* d) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("취소")) return b;
  return nullptr;
}

TEST(ProtocolTransferDialog, FollowsTheTransferAndCancels) {
  RecordingHooks inner;
  TransferDialogHooks hooks(inner);
  EXPECT_EQ(hooks.dialog(), nullptr);  // made on first use
  // false selects the receive title, and 1000 becomes the progress maximum.
  hooks.transferStarted(false, 1000);
  TransferProgressDialog* d = hooks.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("파일을 수신하고 있습니다..."));
  EXPECT_EQ(d->progressMaximum(), 1000);
  // 250 of 1000 gives 25 %.
  hooks.transferProgress(250);
  EXPECT_EQ(d->progressValue(), 250);
  EXPECT_EQ(d->percentText(), QStringLiteral("25 %"));

  QSignalSpy pressed(d, &TransferProgressDialog::cancelPressed);
  // The inner hooks never cancel, so the flag can only come from the dialog's button.
  EXPECT_FALSE(hooks.cancelRequested());
  ASSERT_NE(cancelButton(d), nullptr);
  cancelButton(d)->click();
  EXPECT_TRUE(hooks.cancelRequested());
  EXPECT_EQ(pressed.count(), 1);
  hooks.transferFinished();
  EXPECT_FALSE(d->isVisible());
  // The start and the finish are forwarded to the inner hooks.
  EXPECT_EQ(inner.transfers, (QStringList{QStringLiteral("receive 1000"), QStringLiteral("end")}));

  // The next transfer starts uncancelled, with its own title.
  hooks.transferStarted(true, qint64{5} << 30);
  // A new transfer clears the earlier cancel.
  EXPECT_FALSE(hooks.cancelRequested());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("파일을 송신하고 있습니다..."));
  // With a total of 5 GiB, beyond 32-bit range, half of it must still read as 50 %.
  hooks.transferProgress(qint64{5} << 29);
  EXPECT_EQ(d->percentText(), QStringLiteral("50 %"));
  hooks.transferFinished();
}

// The server announces 100001 bytes, sends 50000 and waits. The timer clicks 취소 50 ms after the
// dialog appears, which ends the download and leaves no partial file behind.
TEST(ProtocolTransferDialog, CancelEndsADownload) {
  ScriptedServer server([](ScriptedServer& s) {
    if (!s.serveKeyExchange() || !s.serveLogin()) return;
    s.readDocument();
    s.sendDocument(van::xml::named("RECEIVE_MSG", "EDIBATCH.RCV", 100001));
    if (van::xml::field(s.readDocument(), "TYPE") != "ACK") return;
    s.sendRaw(QByteArray(50000, 'x'));
    s.waitForClose();
  });
  ClientSide side(server.port(), QStringLiteral("ALPHA01"), QStringLiteral("pw"));
  RecordingHooks inner;
  TransferDialogHooks hooks(inner);
  hooks.setOnCreated([](TransferProgressDialog* d) {
    // The dialog is the timer's context, so the click is dropped if the dialog is destroyed first.
    QTimer::singleShot(50, d, [d] { cancelButton(d)->click(); });
  });
  protocol::TcpProtocol client(side.settings, hooks);
  EXPECT_EQ(client.receiveMessages(protocol::ReceiveConditions{}), -2091);
  EXPECT_FALSE(hooks.dialog()->isVisible());
  EXPECT_TRUE(filesIn(side.receive()).isEmpty());
}

}  // namespace
