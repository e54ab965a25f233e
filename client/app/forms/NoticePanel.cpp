/*
 * NoticePageLoader fetches one page at a time, caps its size, decodes it by its declared or
 * detected charset, and emits loaded or failed. NoticePanel stays hidden until a page arrives and
 * shows it. Clicked http and https links are passed out through linkOpened instead of being
 * opened, and no resource the page refers to is fetched.
 */
#include "client/app/forms/NoticePanel.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>

#include "common/Cp949.h"

namespace {

// Content-Type is checked first, then the first 4096 bytes of the body (a meta tag); the first
// match wins, lowercased. For example, "text/html; charset=EUC-KR" gives "euc-kr".
QByteArray declaredCharset(const QByteArray& body, const QByteArray& contentType) {
  static const QRegularExpression pattern(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (const QByteArray& text : {contentType, body.left(4096)}) {
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(text));
    if (m.hasMatch()) return m.captured(1).toLower().toLatin1();
  }
  return {};
}

}  // namespace

NoticePageLoader::NoticePageLoader(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

NoticePageLoader::~NoticePageLoader() { abort(); }

void NoticePageLoader::load(const QUrl& url, int timeoutMs) {
  // A new load cancels the one in progress, so only the latest reply can reach finished().
  abort();
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
    // The transfer is stopped as soon as it passes the limit; the aborted reply then finishes with
    // an error and is reported as failed.
    if (received > kMaxBytes && reply_) reply_->abort();
  });
  connect(reply_, &QNetworkReply::finished, this, &NoticePageLoader::finished);
}

void NoticePageLoader::abort() {
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  // reply_ is cleared and the reply disconnected before abort, so the finished signal that abort
  // causes never reaches finished().
  reply_.clear();
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void NoticePageLoader::finished() {
  QNetworkReply* reply = reply_;
  reply_.clear();
  // Nothing is left to report when the reply was already taken by abort().
  if (!reply) return;
  // deleteLater lets the reply be read for the rest of this call.
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A body over the limit is replaced by an empty one, which pageText rejects.
  const QByteArray body = reply->bytesAvailable() <= kMaxBytes ? reply->readAll() : QByteArray();
  const auto text =
      pageText(status, reply->error(), body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
  if (text) emit loaded(*text);
  else emit failed();
}

std::optional<QString> NoticePageLoader::pageText(int httpStatus, QNetworkReply::NetworkError error,
                                                  const QByteArray& body, const QByteArray& contentType) {
  if (error != QNetworkReply::NoError) return std::nullopt;
  // A missing status reads as 0 and is rejected as well.
  if (httpStatus < 200 || httpStatus >= 300) return std::nullopt;
  if (body.trimmed().isEmpty() || body.size() > kMaxBytes) return std::nullopt;
  return decode(body, contentType);
}

QString NoticePageLoader::decode(const QByteArray& body, const QByteArray& contentType) {
  const QByteArray charset = declaredCharset(body, contentType);
  // Names not listed here, and pages with no declared charset, fall through to a UTF-8 attempt
  // with the code page as fallback.
  if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(body);
  if (charset == "euc-kr" || charset == "cp949" || charset == "ks_c_5601-1987" || charset == "x-windows-949" ||
      charset == "windows-949" || charset == "uhc")
    return cp949::decodeLossy(body);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return cp949::decodeLossy(body);
}

NoticePanel::NoticePanel(QWidget* parent) : QTextBrowser(parent), loader_(new NoticePageLoader(this)) {
  setObjectName(QStringLiteral("noticePanel"));
  setFixedWidth(kWidth);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Clicks do not navigate inside the panel; the lambda below handles them instead.
  setOpenLinks(false);
  document()->setDocumentMargin(8);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    // Relative links are resolved against the loaded page's address; schemes other than http and
    // https are ignored.
    const QUrl url = base_.resolved(link);
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) emit linkOpened(url);
  });
  connect(loader_, &NoticePageLoader::loaded, this, [this](const QString& html) {
    setHtml(html);
    show();
  });
  connect(loader_, &NoticePageLoader::failed, this, [this] {
    // A failed load leaves no old page behind.
    clear();
    hide();
  });
  hide();
}

void NoticePanel::load(const QUrl& url) {
  // The base is set before loading, and the panel stays hidden until the new page arrives.
  base_ = url;
  hide();
  loader_->load(url);
}

// No resource is ever returned, so images and style sheets the page refers to are neither fetched
// nor shown.
QVariant NoticePanel::loadResource(int, const QUrl&) { return QVariant(); }
