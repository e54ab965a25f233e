/*
 * Tests how the main window's notice is chosen and fetched. The text comes from a received notice
 * file, else the setting, else the help-desk text. The page address is built from a host, a rule
 * decides which HTTP replies become page text, and the panel stays hidden unless a page arrived. A
 * loopback server on a system-chosen port answers with one prepared reply or never answers, so
 * success, failure and time-out all run without a real network. Panel checks wait on the loader's
 * loaded or failed signal, because the fetch finishes later in the event loop.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include "client/app/AppNames.h"
#include "client/app/MainWindowLogic.h"
#include "client/app/NoticeText.h"
#include "client/app/forms/NoticePanel.h"
#include "client/app/forms/PicturePanel.h"
#include "client/app/forms/TfmMain.h"
#include "common/Cp949.h"
#include "tests/client/app/main/Fakes.h"

namespace {

// A loopback web server answering every request with one canned reply, or never answering.
class OneReplyServer {
 public:
  // Port 0 lets the system pick a free port, which url() reads back. Each accepted connection
  // counts as one request, and bytes from every socket are appended to request. An empty reply
  // makes a server that reads but never answers.
  explicit OneReplyServer(QByteArray reply) : reply_(std::move(reply)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++requests;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          request += socket->readAll();
          // readyRead may deliver the request in pieces, so the reply waits for the blank line
          // that ends the HTTP headers before writing and closing.
          if (!reply_.isEmpty() && request.contains("\r\n\r\n")) {
            socket->write(reply_);
            socket->disconnectFromHost();
          }
        });
      }
    });
  }
  // The path is fixed, so the panel test can compare the first request line exactly.
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/popup/package/fbtarn/fbtarn.htm").arg(server_.serverPort())); }

  // Counts connections accepted, not reads, so several readyRead calls on one socket still count
  // once.
  int requests = 0;
  QByteArray request;

 private:
  QTcpServer server_;
  QByteArray reply_;
};

// Builds a full HTTP/1.1 response with a matching Content-Length and Connection: close; for
// example the body "<h1>Not Found</h1>" gives Content-Length: 18.
QByteArray httpReply(const QByteArray& status, const QByteArray& contentType, const QByteArray& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// Order of preference: with no file and no setting the help-desk text is returned, a
// General/Notice setting replaces it, and a Result/Notice.inf file then wins over the setting.
TEST(NoticeText, NoticeFileFirstLineWithItsDateElseTheSettingElseTheHelpDesk) {
  ContextFixture f;
  EXPECT_EQ(notice::noticeText(f.folders.program, f.firm), app::kHelpDesk);
  ASSERT_TRUE(f.firm.ini().writeString(QStringLiteral("General"), QStringLiteral("Notice"), QStringLiteral("설정 공지")));
  EXPECT_EQ(notice::noticeText(f.folders.program, f.firm), QStringLiteral("설정 공지"));

  // The date suffix comes from the file's modification time, so each case stamps the file to 5
  // November 2008 after writing it.
  const QDateTime received(QDate(2008, 11, 5), QTime(14, 2, 0));
  struct Case {
    QByteArray contents;
    QString text;
  };
  // Only the first line of the CP949 file is shown, whether or not it ends with CRLF; an empty
  // file still gives a fixed no-content text followed by the date.
  const Case cases[] = {
      {*cp949::encode(QStringLiteral("12월 정기점검 안내\r\n둘째 줄\r\n")),
       QStringLiteral("12월 정기점검 안내 (2008년 11월 5일 수신)")},
      {*cp949::encode(QStringLiteral("한 줄뿐")), QStringLiteral("한 줄뿐 (2008년 11월 5일 수신)")},
      {QByteArray(), QStringLiteral("내용 없음 (2008년 11월 5일 수신)")},
  };
  for (const Case& c : cases) {
    f.home.write(QStringLiteral("Result/Notice.inf"), c.contents);
    QFile file(f.home.path(QStringLiteral("Result/Notice.inf")));
    // setFileTime works on an open file, so the file is opened read-write and closed again before
    // noticeText reads it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(received, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(notice::noticeText(f.folders.program, f.firm), c.text);
  }
}

TEST(NoticePage, AddressIsLowerCasedFromTheHostAndTheApplicationName) {
  EXPECT_EQ(MainWindowLogic::noticePageUrl(QStringLiteral("Notice.Example"), app::kApplicationName).toString(),
            QStringLiteral("http://notice.example:8050/popup/package/fbtarn/fbtarn.htm"));
  ContextFixture f;
  FakeData data;
  FakeUpgrade upgrade;
  FakeBackup backup;
  MainWindowLogic logic(f.context, data, upgrade, backup, {});
  EXPECT_EQ(logic.noticePageUrl().toString(), QStringLiteral("http://127.0.0.1:8050/popup/package/fbtarn/fbtarn.htm"));
  ASSERT_TRUE(f.firm.ini().writeString(QStringLiteral("General"), QStringLiteral("NoticeHost"), QStringLiteral("10.1.2.3")));
  EXPECT_EQ(logic.noticePageUrl().host(), QStringLiteral("10.1.2.3"));
}

// Only status 200 with no network error and a body that is more than whitespace gives text; status
// 500 is refused even without an error. With no charset in the content type, both CP949 and UTF-8
// bodies decode to the same Korean text.
TEST(NoticePage, OnlyADocumentThatArrivedIsShown) {
  struct Case {
    int status;
    QNetworkReply::NetworkError error;
    QByteArray body;
    QByteArray contentType;
    std::optional<QString> shown;
  };
  const QByteArray korean = *cp949::encode(QStringLiteral("<p>공지</p>"));
  const Case cases[] = {
      {200, QNetworkReply::NoError, "<p>ok</p>", "text/html", QStringLiteral("<p>ok</p>")},
      {200, QNetworkReply::NoError, korean, "text/html; charset=euc-kr", QStringLiteral("<p>공지</p>")},
      {200, QNetworkReply::NoError, korean, "text/html", QStringLiteral("<p>공지</p>")},  // not UTF-8: the Korean code page
      {200, QNetworkReply::NoError, QStringLiteral("<p>공지</p>").toUtf8(), "text/html", QStringLiteral("<p>공지</p>")},
      {404, QNetworkReply::ContentNotFoundError, "<h1>404</h1>", "text/html", std::nullopt},
      {500, QNetworkReply::NoError, "<p>x</p>", "text/html", std::nullopt},
      {200, QNetworkReply::NoError, " \r\n ", "text/html", std::nullopt},
      {0, QNetworkReply::ConnectionRefusedError, {}, {}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoticePageLoader::pageText(c.status, c.error, c.body, c.contentType), c.shown) << c.status << c.body.data();
}

// The parent must be shown, or isVisible stays false for the child whatever the panel does.
// Loading a new address hides the panel at once; a 404 keeps it hidden and clears its text.
TEST(NoticePage, PanelShowsTheOperatorsPageAndStaysHiddenOtherwise) {
  OneReplyServer ok(httpReply("200 OK", "text/html; charset=euc-kr", *cp949::encode(QStringLiteral("<b>점검 안내</b>"))));
  OneReplyServer missing(httpReply("404 Not Found", "text/html", "<h1>Not Found</h1>"));
  QWidget parent;
  parent.show();
  NoticePanel panel(&parent);
  QSignalSpy loaded(panel.loader(), &NoticePageLoader::loaded);
  QSignalSpy failed(panel.loader(), &NoticePageLoader::failed);

  panel.load(ok.url());
  ASSERT_TRUE(loaded.wait(5000));
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.toPlainText(), QStringLiteral("점검 안내"));
  // Confirms the path from url() reaches the server unchanged in the request line.
  EXPECT_TRUE(ok.request.startsWith("GET /popup/package/fbtarn/fbtarn.htm HTTP/1.1\r\n"));

  panel.load(missing.url());
  EXPECT_FALSE(panel.isVisible());  // hidden while it loads
  ASSERT_TRUE(failed.wait(5000));
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(panel.toPlainText().isEmpty());
}

// firstShow must return within a second and leave the notice panel hidden.
TEST(NoticePage, AHostThatNeverAnswersDoesNotHoldUpTheMainWindow) {
  OneReplyServer silent{QByteArray()};
  ContextFixture f;
  QUrl url = silent.url();
  FakeData data;
  TfmMain::Services services;
  services.data = &data;
  TfmMain window(f.context, services);
  QElapsedTimer timer;
  timer.start();
  window.firstShow();
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_FALSE(window.picturePanel()->notice()->isVisible());

  // The same panel against the silent server gives up after its time-out, still hidden.
  NoticePanel& panel = *window.picturePanel()->notice();
  QSignalSpy failed(panel.loader(), &NoticePageLoader::failed);
  // A 300 ms time-out against the server that never answers must end in failed after exactly one
  // connection.
  panel.loader()->load(url, 300);
  ASSERT_TRUE(failed.wait(5000));
  EXPECT_EQ(silent.requests, 1);
  EXPECT_FALSE(panel.isVisible());
}
