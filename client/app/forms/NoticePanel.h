#pragma once
// The web notice panel: the operator's notice page shown beside the picture buttons. The page is
// fetched in the background with a short time-out and shown only when a document arrived; a
// missing page (404 or any other failure status), a network error, a time-out or an empty
// document leave the panel hidden. Nothing here ever waits for the network.

#include <QNetworkReply>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

class NoticePageLoader : public QObject {
  Q_OBJECT
 public:
  explicit NoticePageLoader(QObject* parent = nullptr);
  ~NoticePageLoader() override;

  static constexpr int kTimeoutMs = 4000;
  static constexpr qint64 kMaxBytes = 1024 * 1024;

  void load(const QUrl& url, int timeoutMs = kTimeoutMs);
  void abort();
  bool busy() const { return !reply_.isNull(); }

  // The page text to show, or nothing when the answer is not a document worth showing.
  static std::optional<QString> pageText(int httpStatus, QNetworkReply::NetworkError error, const QByteArray& body,
                                         const QByteArray& contentType);
  // The page's text by its declared character set (header, then <meta>), else UTF-8 when the
  // bytes are valid UTF-8, else the Korean code page.
  static QString decode(const QByteArray& body, const QByteArray& contentType);

 signals:
  void loaded(const QString& html);
  void failed();

 private:
  void finished();

  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
};

class NoticePanel : public QTextBrowser {
  Q_OBJECT
 public:
  static constexpr int kWidth = 222;

  explicit NoticePanel(QWidget* parent = nullptr);
  // Hides the panel and starts loading `url`; the panel shows itself when the page arrives.
  void load(const QUrl& url);
  NoticePageLoader* loader() const { return loader_; }

  // Remote pictures, style sheets and local files are never fetched for the page.
  QVariant loadResource(int type, const QUrl& name) override;

 signals:
  // A link of the page was clicked.
  void linkOpened(const QUrl& url);

 private:
  NoticePageLoader* loader_;
  QUrl base_;
};
