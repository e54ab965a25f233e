#include "library/mailbox/ReceiveProcessing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Cp949.h"
#include "library/config/FileNames.h"
#include "library/config/Notifier.h"
#include "library/mailbox/Envelope.h"
#include "library/mailbox/MailboxFiles.h"
#include "platform/ornzip/Ornzip.h"

namespace mailbox {

namespace {

QString trimmedRight(const QByteArray& field) {
  QByteArray f = field;
  while (!f.isEmpty() && (f.back() == ' ' || f.back() == '\0')) f.chop(1);
  return cp949::decodeLossy(f);
}

}  // namespace

QString ReceiveProcessing::upgradeTarget(const QString& docName) {
  static const struct {
    const char* doc;
    const char* file;
  } kTargets[] = {{"INFOR", "notice.inf"}, {"UP999", "UPAUTO.BAT"}, {"UP001", "EDIUP.EXE"}, {"UP002", "EDIUP.BAT"},
                  {"UP003", "EDIUP.DAT"},  {"UP004", "EDIUP.DLL"},  {"UP005", "UPREG.DAT"}};
  for (const auto& t : kTargets)
    if (docName.compare(QLatin1String(t.doc), Qt::CaseInsensitive) == 0) return QString::fromLatin1(t.file);
  const QString bare = tessel::bareFileName(docName);
  return bare.isEmpty() ? QString() : bare + QStringLiteral(".UP");
}

QString ReceiveProcessing::existingName(const QString& docName) {
  if (!recvListed_) {
    recvListed_ = true;
    recvNames_.clear();
    for (const QString& name : plainFiles(s_.recvDir)) recvNames_.insert(name.toLower(), name);
  }
  return recvNames_.value(docName.toLower());
}

int ReceiveProcessing::run() {
  flags_ = {};
  recvListed_ = false;
  const QString batchPath = tessel::findFileIgnoringCase(s_.recvDir, QStringLiteral("EDIBATCH"));
  if (batchPath.isEmpty() || QFileInfo(batchPath).size() == 0) {
    notifier_.notice(QStringLiteral("수신파일(edibatch) Size가 0입니다."));
    return kBatchMissing;
  }
  QFile batch(batchPath);
  if (!batch.open(QIODevice::ReadOnly)) {
    notifier_.notice(QStringLiteral("수신파일(edibatch)을 찾을수 없습니다.[RP]"));
    return kBatchMissing;
  }
  const qint64 batchSize = batch.size();
  const QString workPath = QDir(s_.recvDir).filePath(QStringLiteral("batchedi"));
  int count = 0;

  for (;;) {
    const QByteArray header = batch.readLine(envelope::kMaxLineLength + 1);
    if (header.isEmpty()) break;
    const QString mark = cp949::decodeLossy(header.left(10));
    if (!envelope::startsWith(header, envelope::kMark) || !header.endsWith('\n')) {
      notifier_.notice(QStringLiteral("헤더정보오류[RP] [%1][%2]").arg(mark).arg(count));
      return kHeaderError;
    }
    ++count;
    // A line cut before its type has no sizes either: it fails on them below.
    const char type = header.size() > 11 ? header.at(11) : ' ';
    const bool compressed = type == 'C' || type == 'c';
    const std::optional<qint64> first = envelope::parseSize(header.mid(12, 10));
    const std::optional<qint64> second = compressed ? envelope::parseSize(header.mid(22, 10)) : first;
    const qint64 remaining = batchSize - batch.pos();
    // A size that is not ten digits, or that reaches past the batch, is a damaged header.
    if (!first || !second || *second > remaining) {
      notifier_.notice(QStringLiteral("헤더정보 File size오류[RP] [%1][%2]").arg(mark).arg(count));
      return kHeaderError;
    }
    const qint64 bodySize = *second;
    const qint64 expandedSize = *first;
    const QString sender = trimmedRight(header.mid(32, 10));
    const QString rawName = trimmedRight(header.mid(42, 6));
    const bool upgrade = sender.compare(QLatin1String("UPGRADE"), Qt::CaseInsensitive) == 0;

    QString target;
    QString docName;
    if (upgrade) {
      const QString file = upgradeTarget(rawName);
      if (file.isEmpty()) {
        notifier_.notice(QStringLiteral("헤더정보오류[RP] [%1][%2]").arg(mark).arg(count));
        return kHeaderError;
      }
      target = tessel::fileInFolder(s_.resultDir, file);
      if (rawName.compare(QLatin1String("INFOR"), Qt::CaseInsensitive) == 0) {
        notifier_.status(QStringLiteral("공지사항 수신: %1").arg(target));
        flags_.notice = true;
      } else {
        notifier_.status(QStringLiteral("업수신: %1").arg(target));
        flags_.upgrade = true;
        if (rawName.compare(QLatin1String("UP999"), Qt::CaseInsensitive) == 0) flags_.upgradeScript = true;
      }
    } else {
      // The name is only ever a bare file name of the receive folder.
      docName = tessel::bareFileName(rawName);
      if (docName.isEmpty()) {
        notifier_.notice(QStringLiteral("헤더정보오류[RP] [%1][%2]").arg(mark).arg(count));
        return kHeaderError;
      }
      target = workPath;
    }
    const QString written = compressed ? target + QStringLiteral(".gz") : target;

    {
      QFile out(written);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        notifier_.notice(QStringLiteral("수신문서를 처리를위한 임시파일을 open할 수 없습니다.[RP]"));
        return kHeaderError;
      }
      if (!copyBytes(batch, out, bodySize)) {
        notifier_.notice(QStringLiteral("수신파일 생성오류![RW]"));
        return kCopyFailed;
      }
      if (!out.flush()) notifier_.notice(QStringLiteral("File close error 1 [RP]"));
      out.close();
    }

    if (compressed) {
      // Never more than the header announces for a document, never more than a fixed bound for
      // an upgrade file: the compressed stream's own size field is not trusted.
      const qint64 limit = upgrade ? kUpgradeExpandLimit : expandedSize;
      const std::string gz = QFile::encodeName(written).toStdString();
      std::uint64_t producedBytes = 0;
      const bool expanded =
          ornzip::expandFile(gz, QFile::encodeName(target).toStdString(), static_cast<std::uint64_t>(limit), &producedBytes);
      QFile::remove(written);
      const qint64 produced = static_cast<qint64>(producedBytes);
      if (!expanded || (!upgrade && produced != expandedSize)) {
        QFile::remove(target);
        notifier_.notice(QStringLiteral("수신문서를 압축 해제후 파일size가 틀립니다.[RP]"));
        return kHeaderError;
      }
    }
    // A document that could not be stored fails the receive: the batch stays for another try,
    // and the server still holds the document for a re-receive.
    if (!upgrade && !store(workPath, docName)) return kCopyFailed;
  }

  batch.close();
  if (!QFile::remove(batchPath)) notifier_.notice(QStringLiteral("File delete Error( EDIBATCH )[RP]"));
  return count;
}

bool ReceiveProcessing::store(const QString& workPath, const QString& docName) {
  QString name = existingName(docName);
  if (name.isEmpty()) {
    name = docName;
    recvNames_.insert(docName.toLower(), docName);
  }
  const QString target = QDir(s_.recvDir).filePath(name);
  QFile work(workPath);
  if (!work.open(QIODevice::ReadOnly)) {
    notifier_.notice(QStringLiteral("File open error [AppendProc]"));
    return false;
  }
  if (!s_.append) {
    // Replacing: the finished body takes the document's name in one step, so the earlier file
    // stays whole until the new one is complete.
    work.close();
    if (!replaceFile(workPath, target)) {
      notifier_.notice(QStringLiteral("File create Error 2 [AppendProc]"));
      return false;
    }
    return true;
  }
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
    notifier_.notice(QStringLiteral("File create error 1 [AppendProc]"));
    return false;
  }
  const qint64 before = out.size();
  if (!copyBytes(work, out, work.size()) || !out.flush()) {
    // Leave the file as it was rather than with half a body at its end.
    out.resize(before);
    notifier_.notice(QStringLiteral("File close error AppendProc 2 [AppendProc]"));
    return false;
  }
  out.close();
  work.close();
  QFile::remove(workPath);
  return true;
}

}  // namespace mailbox
