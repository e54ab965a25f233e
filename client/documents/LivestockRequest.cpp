/*
 * Keeps the livestock account conversion request in the send folder and takes its answer from the
 * receive folder. BuildLivestockRequest first puts back a request kept aside in KEEP/. It then
 * rewrites the waiting file as a fresh envelope header line plus its body, addressed to the bank's
 * receiver. After a send the file is matched to the sent document by digest, and is removed once
 * delivered or brought back from ERROR/. takeLivestockAnswer renames an arrived answer to the
 * request's file name and counts its lines.
 */
#include "client/documents/LivestockRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "client/db/Sql.h"
#include "client/documents/EnvelopeHeader.h"
#include "client/documents/OutboundDocuments.h"

namespace documents {
namespace {

// A file starting with this mark already carries an envelope header as its first line.
// livestockRequestBody drops that line, so building again replaces the header rather than adding a
// second.
const QByteArray kHeaderMark = "<<NEHEAD>>";

QString inFolder(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// Returns nullopt for a file that cannot be opened or read, which callers keep apart from an empty
// file.
std::optional<QByteArray> readWhole(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// The bank's receiver: that of the apartment institution of the first livestock detail, else
// the first receiver any institution sends its documents to.
QString receiverOf(db::Connection& connection) {
  // Only details with bank code '16' count, the first by Apt2ID. Failing that, each UserCode row's
  // first non-blank APBCODE, TOBCODE or TO2BCODE is taken in rowid order. An empty result means
  // none is set.
  const QVariant apartment = connection.scalar(QStringLiteral(
      "SELECT TRIM(u.APBCODE) FROM Apt2 d JOIN Apt1 h ON h.AptID = d.AptID "
      "JOIN UserCode u ON TRIM(u.APID10) = TRIM(h.GiganID10) "
      "WHERE d.BankCode = '16' AND TRIM(COALESCE(u.APBCODE, '')) <> '' ORDER BY d.Apt2ID LIMIT 1"));
  if (!apartment.toString().isEmpty()) return apartment.toString();
  return connection
      .scalar(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(APBCODE), ''), NULLIF(TRIM(TOBCODE), ''), NULLIF(TRIM(TO2BCODE), '')) "
                             "FROM UserCode WHERE COALESCE(NULLIF(TRIM(APBCODE), ''), NULLIF(TRIM(TOBCODE), ''), "
                             "NULLIF(TRIM(TO2BCODE), '')) IS NOT NULL ORDER BY rowid LIMIT 1"))
      .toString();
}

// Blank pieces, including the empty one after a final LF, are not counted, and a lone CR counts as
// blank: "a\r\nb\r\n\r\n" is 2 lines.
qint64 lineCount(const QByteArray& body) {
  qint64 n = 0;
  for (const QByteArray& line : body.split('\n'))
    if (!line.trimmed().isEmpty()) ++n;
  return n;
}

}  // namespace

QByteArray livestockRequestBody(const QByteArray& file) {
  if (!file.startsWith(kHeaderMark)) return file;
  const qsizetype end = file.indexOf('\n');
  // A header mark with no line break leaves no body, which BuildLivestockRequest then deletes as
  // an empty request.
  return end < 0 ? QByteArray() : file.mid(end + 1);
}

// Returns nullopt both when no request waits and when it was moved; only a failed move returns a
// message.
std::optional<QString> keepLivestockRequestAside(const QString& sendFolder) {
  const QString path = inFolder(sendFolder, kLivestockFile);
  if (!QFile::exists(path)) return std::nullopt;
  const QString kept = inFolder(sendFolder, QStringLiteral("KEEP/") + kLivestockFile);
  QDir().mkpath(QFileInfo(kept).absolutePath());
  // An older kept request is the same accounts or fewer: the one waiting now replaces it.
  if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0) return std::nullopt;
  return QStringLiteral("송신을 기다리는 축협계좌 변환 요청 파일 \"%1\"을 옮겨 둘 수 없습니다.")
      .arg(QDir::toNativeSeparators(path));
}

// A request written since this one was kept wins, and the kept copy is deleted rather than moved
// over it.
void putBackLivestockRequest(const QString& sendFolder) {
  const QString kept = inFolder(sendFolder, QStringLiteral("KEEP/") + kLivestockFile);
  if (!QFile::exists(kept)) return;
  const QString path = inFolder(sendFolder, kLivestockFile);
  if (QFile::exists(path)) {
    QFile::remove(kept);
    return;
  }
  QFile::rename(kept, path);
}

bool BuildLivestockRequest(OutboundRun& run) {
  // Putting back first means a request kept aside earlier is sent in this run.
  putBackLivestockRequest(run.sendFolder);
  const QString path = inFolder(run.sendFolder, kLivestockFile);
  if (!QFile::exists(path)) return false;
  const QString shown = QDir::toNativeSeparators(path);
  const std::optional<QByteArray> file = readWhole(path);
  if (!file) throw GenerationError(QStringLiteral("축협계좌 변환 요청 파일 \"%1\"을 읽을 수 없습니다.").arg(shown));
  const QByteArray body = livestockRequestBody(*file);
  const qint64 lines = lineCount(body);
  if (lines == 0) {
    // An empty request asks for nothing: it would only be refused.
    QFile::remove(path);
    run.notices << QStringLiteral("축협계좌 변환 요청 파일 \"%1\"에 계좌가 없어 지웠습니다.").arg(shown);
    return false;
  }
  QString receiver;
  try {
    receiver = receiverOf(run.connection);
  } catch (const db::DbError& e) {
    throw GenerationError(QStringLiteral("축협계좌 변환 요청을 보낼 은행을 읽을 수 없습니다.\r") + e.message());
  }
  if (receiver.isEmpty())
    throw GenerationError(QStringLiteral("축협계좌 변환 요청 파일 \"%1\"을 받을 은행의 수신자 ID가 이용기관 설정에 없습니다.\r"
                                         "이용기관 설정에서 아파트뱅킹의 수신자 ID를 입력한 뒤 다시 송신하십시오.")
                              .arg(shown));
  // QSaveFile replaces the request only on commit, so a failed write leaves the old request as it
  // was.
  QSaveFile out(path);
  const QByteArray header = envelopeHeaderLine(run.loginId, kLivestockRequestDocument, receiver);
  if (!out.open(QIODevice::WriteOnly) || out.write(header) != header.size() || out.write(body) != body.size() || !out.commit())
    throw GenerationError(QStringLiteral("축협계좌 변환 요청 파일 \"%1\"을 송신용으로 쓸 수 없습니다.\r%2").arg(shown, out.errorString()));
  run.report.addLine(TEdiInfo{3, kLivestockRequestName, kLivestockRequestDocument, lines, 0});
  return true;
}

bool isLivestockRequest(const SentDocument& document) {
  return document.file == kLivestockFile && document.name.compare(kLivestockRequestDocument, Qt::CaseInsensitive) == 0;
}

// Returns true only when the waiting file has the sent document's digest. A request rewritten
// after the send is therefore neither removed nor counted as delivered.
bool livestockRequestWaits(const QString& sendFolder, const SentDocument& document) {
  const std::optional<QByteArray> file = readWhole(inFolder(sendFolder, kLivestockFile));
  return file && sentDigest(*file) == document.digest;
}

std::optional<QString> removeDeliveredLivestockRequest(const QString& sendFolder, const SentDocument& document) {
  if (!livestockRequestWaits(sendFolder, document)) return std::nullopt;
  QFile file(inFolder(sendFolder, kLivestockFile));
  if (file.remove()) return std::nullopt;
  return QStringLiteral("은행에 전달된 축협계좌 변환 요청 파일 \"%1\"을 지울 수 없습니다.\r%2")
      .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

bool restoreFiledLivestockRequest(const QString& sendFolder, const SentDocument& document) {
  const QString filed = inFolder(sendFolder, QStringLiteral("ERROR/") + kLivestockFile);
  const std::optional<QByteArray> file = readWhole(filed);
  // A filed copy with another digest belongs to another send and stays in ERROR/.
  if (!file || sentDigest(*file) != document.digest) return false;
  // A request written anew meanwhile wins over the one filed away.
  if (QFile::exists(inFolder(sendFolder, kLivestockFile))) return false;
  return QFile::rename(filed, inFolder(sendFolder, kLivestockFile));
}

// The answer's name is matched without regard to case; when several match, the last one listed is
// taken. Its lines are counted from the bytes read before the rename. A failed read or rename
// fills why, when given, and returns nullopt.
std::optional<TEdiInfo> takeLivestockAnswer(const QString& receiveFolder, QString* why) {
  const QDir folder(receiveFolder);
  QString arrived;
  for (const QString& name : folder.entryList(QDir::Files))
    if (name.compare(kLivestockAnswerDocument, Qt::CaseInsensitive) == 0) arrived = name;
  if (arrived.isEmpty()) return std::nullopt;
  const std::optional<QByteArray> body = readWhole(folder.filePath(arrived));
  const QString target = folder.filePath(kLivestockFile);
  // The answer takes the name in one step; an older answer stays whole until then.
  if (!body || std::rename(QFile::encodeName(folder.filePath(arrived)).constData(), QFile::encodeName(target).constData()) != 0) {
    if (why)
      *why = QStringLiteral("받은 축협계좌 변환 결과 \"%1\"을 \"%2\"(으)로 바꿀 수 없습니다.")
                 .arg(QDir::toNativeSeparators(folder.filePath(arrived)), QDir::toNativeSeparators(target));
    return std::nullopt;
  }
  return TEdiInfo{3, kLivestockAnswerName, kLivestockAnswerDocument, lineCount(*body), 0};
}

}  // namespace documents
