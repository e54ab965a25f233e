/*
 * Prepares the send folder for upload. run first checks the login ID and the send folder. It then
 * either puts envelope headers in front of registered files or checks the headers of every file,
 * merges all files of the send folder into SENDFILE.TMP in the out folder and, when the option is
 * set, compresses each document in it. The steps share the counters errors_, files_ and merged_
 * and the flags noFiles_, errorLogCreated_ and moveFailed_, all reset by run. checkFile hands each
 * file to checkNewHeader or convertOldHeader, which report faults through logError. Rewrites go
 * through a temporary file and replaceFile.
 */
#include "library/mailbox/SendPreparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Cp949.h"
#include "common/FixedField.h"
#include "library/config/FileNames.h"
#include "library/config/Notifier.h"
#include "library/config/SessionLog.h"
#include "library/config/Settings.h"
#include "library/mailbox/Envelope.h"
#include "library/mailbox/MailboxFiles.h"
#include "platform/ornzip/Ornzip.h"

namespace mailbox {

using tessel::Notifier;

namespace {

// Header lines of the send folder are read at most this long, line end included.
constexpr qint64 kCheckLineLimit = 1023;

// Turns CP949 bytes taken from headers and logs into text for messages.
QString text(const QByteArray& bytes) { return cp949::decodeLossy(bytes); }

// When cp949::encode gives no value, the Latin-1 bytes of the string are used instead, so the
// result is never absent.
QByteArray bytes(const QString& s) { return cp949::encode(s).value_or(s.toLatin1()); }

// Strips every trailing CR and LF, so "\r\n", "\n" and repeated line ends all go.
QByteArray withoutLineEnd(QByteArray line) {
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

}  // namespace

// An empty or blank send folder stays empty, and run then stops with kNoSendFolder. The out folder
// is only derived when a send folder exists. The four option flags and the header registrations
// are read once here.
SendSettings SendSettings::from(const tessel::UserSettings& user, const tessel::TesselApp& app) {
  SendSettings s;
  s.loginId = user.loginId;
  s.sendDir = user.sendDir.trimmed().isEmpty() ? QString() : tessel::folderPath(user.sendDir);
  s.resultDir = tessel::folderPath(user.resultDir);
  s.outDir = s.sendDir.isEmpty() ? QString() : tessel::outFolder(user.sendDir);
  s.headerCheck = user.option(tessel::Option::Header);
  s.headerValCheck = user.option(tessel::Option::HeaderVal);
  s.errorCheck = user.option(tessel::Option::Error);
  s.compressCheck = user.option(tessel::Option::Compress);
  s.registrations = tessel::readHeaderRegistrations(app);
  return s;
}

// showErrorLog_ may be left empty; run tests it before calling it.
SendPreparation::SendPreparation(SendSettings settings, Notifier& notifier,
                                 std::function<void(const QString&)> showErrorLog)
    : s_(std::move(settings)), notifier_(notifier), showErrorLog_(std::move(showErrorLog)) {}

// Joins a bare name onto the send folder; every step addresses send files through it.
QString SendPreparation::sendFile(const QString& name) const { return QDir(s_.sendDir).filePath(name); }

// Both sides go through fixed::left(…, 7) so they have the same width before qstrnicmp compares
// exactly seven bytes without regard to case; bytes of the sender field after the seventh are
// ignored.
bool SendPreparation::senderMatches(const QByteArray& sender) const {
  const QByteArray mine = fixed::left(bytes(s_.loginId), 7);
  const QByteArray theirs = fixed::left(sender.left(7), 7);
  return qstrnicmp(mine.constData(), theirs.constData(), 7) == 0;
}

// Marks the empty send folder and picks the message by whether the session also receives.
void SendPreparation::reportNoFiles() {
  noFiles_ = true;
  notifier_.notice(sendReceive_ ? QStringLiteral("송신파일이 존재하지 않아 수신만 수행합니다.[mk]")
                                : QStringLiteral("송신파일이 존재하지 않습니다.[mk]"));
}

// Counters and flags are zeroed at each start, so one object can be run again. A failure result
// carries its send code and noFiles_, so callers can tell an empty folder from an error. Success
// returns merged_ as both code and file count.
PrepareResult SendPreparation::run(bool sendReceive) {
  sendReceive_ = sendReceive;
  errors_ = files_ = merged_ = 0;
  noFiles_ = errorLogCreated_ = moveFailed_ = false;
  // Captures by reference so noFiles_ is read at return time, after the failing step has set it.
  auto failed = [&](int code) { return PrepareResult{false, code, 0, noFiles_}; };

  if (s_.loginId.trimmed().isEmpty()) {
    notifier_.notice(QStringLiteral("사용자ID가 등록되지 않았습니다."));
    return failed(kNoUserId);
  }
  if (s_.sendDir.isEmpty()) {
    notifier_.notice(QStringLiteral("송신 디렉토리가 설정되어 있지 않습니다."));
    return failed(kNoSendFolder);
  }
  notifier_.progress(QStringLiteral("송신파일 준비중 입니다."));

  // Header generation and header check exclude each other: with both options set only generation
  // runs.
  if (s_.headerCheck) {
    if (!generateHeaders()) {
      // An empty folder already got its own message from reportNoFiles, so the stop notice is
      // skipped.
      if (!noFiles_) notifier_.notice(QStringLiteral("송신파일 헤더생성 오류로 종료합니다."));
      return failed(kHeaderGenerationFailed);
    }
  } else if (s_.headerValCheck) {
    const QString stop = QStringLiteral("송신파일 헤더정보 검사 오류로 종료합니다.(%1)");
    if (!checkHeaders()) {
      if (!noFiles_) notifier_.notice(stop.arg(QStringLiteral("001")));
      return failed(kHeaderCheckFailed);
    }
    // Faulty files do not make checkHeaders fail; they are counted in errors_ and the decision is
    // taken here.
    if (errors_ > 0) {
      notifier_.notice(QStringLiteral("총건수 %1건중 %2건의 오류가 발생하였습니다.").arg(files_).arg(errors_));
      // With messageCheck the log's non-blank lines become status lines; otherwise the viewer
      // callback gets the result folder.
      if (notifier_.messageCheck()) {
        QFile log(tessel::fileInFolder(s_.resultDir, QStringLiteral("ERROR.LOG")));
        if (log.open(QIODevice::ReadOnly))
          for (const QByteArray& line : log.readAll().split('\n'))
            if (!withoutLineEnd(line).isEmpty()) notifier_.status(text(withoutLineEnd(line)));
      } else if (showErrorLog_) {
        showErrorLog_(s_.resultDir);
      }
      // Without errorCheck faulty files were not moved aside, so any fault stops the send.
      if (!s_.errorCheck) {
        notifier_.notice(stop.arg(QStringLiteral("002")));
        return failed(kHeaderCheckFailed);
      }
      // With errorCheck the faulty files were moved into ERROR. If every file was faulty, e.g.
      // files_ 3 and errors_ 3, nothing would remain to send.
      if (errors_ >= files_) {
        notifier_.notice(QStringLiteral("총건수 %1건이 모두 오류입니다. 확인하여 주십시오.").arg(files_));
        notifier_.notice(stop.arg(QStringLiteral("003")));
        return failed(kHeaderCheckFailed);
      }
      // The send only goes on with the remaining files when the user confirms.
      if (!notifier_.confirm(QStringLiteral("오류를 무시하고 계속 송신하시겠습니까?"), true)) {
        notifier_.notice(stop.arg(QStringLiteral("004")));
        return failed(kHeaderCheckFailed);
      }
    }
  }

  // Merging runs in every mode, after generation or check or neither.
  if (!merge()) {
    if (!noFiles_) notifier_.notice(QStringLiteral("송신파일 Merge 오류로 종료합니다."));
    return failed(kMergeFailed);
  }
  // Compression reads the SENDFILE.TMP that merge has just written.
  if (s_.compressCheck && !compress()) {
    notifier_.notice(QStringLiteral("송신파일 압축 오류로 종료합니다."));
    return failed(kCompressionFailed);
  }
  return PrepareResult{true, merged_, merged_, false};
}

// ---- Header generation ----

bool SendPreparation::generateHeaders() {
  // The file list is taken before the loop writes EDIHEAD.TMP into the same folder; replaceFile
  // moves that temporary onto its target each time.
  const QStringList names = plainFiles(s_.sendDir);
  if (names.isEmpty()) {
    reportNoFiles();
    return false;
  }
  notifier_.progress(QStringLiteral("송신파일의 헤더정보를 생성하고 있습니다."));
  // Checked after the empty-folder test, so an empty folder still reports as such.
  if (s_.registrations.empty()) {
    notifier_.notice(QStringLiteral("생성할 Header정보가 등록되지 않았습니다.[mk]"));
    return false;
  }
  for (const QString& name : names) {
    const QString path = sendFile(name);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
      notifier_.notice(QStringLiteral("송신파일(%1)을 open할수 없습니다.[mk]").arg(name));
      return false;
    }
    // The first ten bytes are compared with both marks; a file that already begins with either is
    // left unchanged.
    const QByteArray start = in.read(10);
    if (in.error() != QFileDevice::NoError) {
      notifier_.notice(QStringLiteral("송신파일(%1)을 읽을수 없습니다.[mk]").arg(name));
      return false;
    }
    if (envelope::startsWith(start, envelope::kOldMark) || envelope::startsWith(start, envelope::kMark)) continue;

    // The last registration whose trimmed file name equals the file's name without regard to case
    // wins; names longer than twelve characters never match any registration.
    const tessel::HeaderRegistration* reg = nullptr;
    for (const tessel::HeaderRegistration& r : s_.registrations)
      if (name.size() <= 12 && r.fileName.trimmed().compare(name, Qt::CaseInsensitive) == 0) reg = &r;
    if (!reg) {
      notifier_.notice(QStringLiteral("송신파일(%1)에 생성할 헤더정보가 등록되어있지 않습니다.[mk]").arg(name));
      return false;
    }
    const QString tmpPath = sendFile(QStringLiteral("EDIHEAD.TMP"));
    QFile out(tmpPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      notifier_.notice(QStringLiteral("송신파일 헤더 생성용 임시파일 생성 오류![mk]"));
      return false;
    }
    // The header gets 'B' for a binary registration and 'N' otherwise, the body length before the
    // header is added, the login ID as sender, and the registered document name and receivers.
    envelope::Header h;
    h.type = reg->binary ? 'B' : 'N';
    h.size = in.size();
    h.sender = bytes(s_.loginId);
    h.docName = bytes(reg->docName);
    h.receivers = envelope::receiversOf(bytes(reg->receivers));
    // Rewinds after the ten-byte probe so the whole body, its start included, is copied behind the
    // header.
    in.seek(0);
    // Short-circuits: nothing is copied when the header write fails, and flush is checked before
    // closing.
    const bool copied = out.write(envelope::write(h)) > 0 && copyBytes(in, out, in.size()) && out.flush();
    out.close();
    in.close();
    if (!copied || out.error() != QFileDevice::NoError) {
      QFile::remove(tmpPath);
      notifier_.notice(QStringLiteral("송신 헤더파일 생성오류![RW]"));
      return false;
    }
    // The original is only replaced once the temporary is complete; on any failure the temporary
    // goes and the original is left as it was.
    if (!replaceFile(tmpPath, path)) {
      QFile::remove(tmpPath);
      notifier_.notice(QStringLiteral("송신 헤더파일 생성오류![RW]"));
      return false;
    }
  }
  return true;
}

// ---- Header check ----

bool SendPreparation::checkHeaders() {
  // Every file checked is counted in files_. Faulty files let the loop go on; only a Fatal result
  // ends it.
  const QStringList names = plainFiles(s_.sendDir);
  if (names.isEmpty()) {
    reportNoFiles();
    return false;
  }
  notifier_.progress(QStringLiteral("송신파일의 헤더정보를 검사하고 있습니다."));
  for (const QString& name : names) {
    ++files_;
    if (checkFile(name) == Check::Fatal) return false;
  }
  return true;
}

// Reads the first line, at most kCheckLineLimit bytes, and hands the file to the check for the
// current header or to the conversion of the old one. An empty file or an unknown first line is
// logged as faulty.
SendPreparation::Check SendPreparation::checkFile(const QString& name) {
  const QString path = sendFile(name);
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    notifier_.notice(QStringLiteral("EDI 송신파일(%1)을 open 할 수 없습니다.[chk]").arg(name));
    return Check::Fatal;
  }
  const QByteArray first = readLine(in, kCheckLineLimit);
  if (first.isEmpty()) {
    in.close();
    logError(name, QStringLiteral("본문의 크기가 0 Bytes 입니다.(001)"));
    // When logError could not move the faulty file aside it set moveFailed_; Fatal then ends the
    // check before that file could be merged.
    return moveFailed_ ? Check::Fatal : Check::Faulty;
  }
  if (envelope::startsWith(first, envelope::kMark)) return checkNewHeader(name, path, in, first);
  if (envelope::startsWith(first, envelope::kOldMark)) return convertOldHeader(name, path, in, first);
  in.close();
  logError(name, QStringLiteral("생성된 헤더가 틀립니다. (002)"));
  return moveFailed_ ? Check::Fatal : Check::Faulty;
}

// Field positions are byte offsets in the header line: the size at 12 for 10 bytes, the type at 11
// and the sender at 32 for 10, of which seven are compared. A size of all zeros is filled in from
// the file length. Otherwise each size must lead exactly to the next header line or to the end of
// the file.
SendPreparation::Check SendPreparation::checkNewHeader(const QString& name, const QString& path, QFile& in,
                                                       const QByteArray& first) {
  const qint64 fileLength = in.size();
  QStringList faults;
  // The first fault counts in errors_; further ones are extra log lines that do not count, so one
  // file counts once.
  auto faulty = [&]() {
    in.close();
    logError(name, faults.front());
    for (qsizetype i = 1; i < faults.size(); ++i) logError(name, faults[i], false);
    return moveFailed_ ? Check::Fatal : Check::Faulty;
  };
  const QString wrongSize = QStringLiteral("파일의 크기가 틀립니다. (%1)");

  if (!senderMatches(first.mid(32, 10))) {
    faults << QStringLiteral("송신자ID (%1)가 틀립니다. [003]").arg(text(fixed::left(first.mid(32, 10), 10)));
    return faulty();
  }
  const QByteArray sizeField = first.mid(12, 10);
  // Example: a 100-byte file whose header line is 80 bytes gets the size 20, written through
  // fixed::zero with width 10, and the new line keeps everything from offset 22 on.
  if (sizeField == "0000000000") {
    // A header with nothing after it has no body length to fill in.
    if (fileLength <= first.size()) {
      faults << QStringLiteral("본문의 크기가 0 Bytes 입니다. (006)");
      return faulty();
    }
    // The client may leave the size to us: fill it in from the file's length.
    const QString tmpPath = sendFile(QStringLiteral("EDIFILE.TMP"));
    QFile out(tmpPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      notifier_.notice(QStringLiteral("송신파일의 헤더SIZE를 생성용 임시파일 open오류![chk]"));
      return Check::Fatal;
    }
    // Only 'B' or 'b' at offset 11 stays binary; any other type byte becomes 'N'.
    const char type = (first.at(11) == 'B' || first.at(11) == 'b') ? 'B' : 'N';
    QByteArray head = QByteArrayLiteral("<<NEHEAD>>1") + type + fixed::zero(fileLength - first.size(), 10) + first.mid(22);
    // Copies the fileLength − first.size() body bytes behind the new header line.
    const bool copied = out.write(head) == head.size() && copyBytes(in, out, fileLength - first.size()) && out.flush();
    out.close();
    in.close();
    if (!copied || !replaceFile(tmpPath, path)) {
      QFile::remove(tmpPath);
      notifier_.notice(QStringLiteral("송신 임시파일 생성오류![RW]"));
      return Check::Fatal;
    }
    return Check::Ok;
  }

  // Walk the chain of documents: every size must lead exactly to the next header or the end.
  std::optional<qint64> size = envelope::parseSize(sizeField);
  // A size that does not parse is logged with 008, the same as a size that overruns the file.
  if (!size) {
    faults << wrongSize.arg(QStringLiteral("008"));
    return faulty();
  }
  // pos is where the current body starts, just after its header line. Example: an 80-byte header
  // line and size 20 give next = 100; in a 100-byte file the read there is empty and the file is
  // Ok.
  qint64 pos = first.size();
  for (;;) {
    const qint64 next = pos + *size;
    if (next > fileLength) {
      faults << wrongSize.arg(QStringLiteral("008"));
      return faulty();
    }
    if (!in.seek(next)) {
      faults << wrongSize.arg(QStringLiteral("011"));
      return faulty();
    }
    const QByteArray line = readLine(in, kCheckLineLimit);
    // Ending exactly after a body finishes the walk successfully.
    if (line.isEmpty()) return Check::Ok;
    if (!envelope::startsWith(line, envelope::kMark)) {
      faults << wrongSize.arg(QStringLiteral("012"));
      return faulty();
    }
    if (!senderMatches(line.mid(32, 10))) {
      faults << QStringLiteral("송신자ID(%1)가 틀립니다. (009)").arg(text(fixed::left(line.mid(32, 10), 10)));
      return faulty();
    }
    size = envelope::parseSize(line.mid(12, 10));
    if (!size) {
      faults << wrongSize.arg(QStringLiteral("011"));
      return faulty();
    }
    // A zero size is only allowed in the first header, where it means "fill in"; in any later
    // header it is a fault.
    if (*size == 0) {
      faults << QStringLiteral("본문의 크기가 0 Bytes 입니다. (010)") << QStringLiteral("본문의 크기가 0 Bytes 입니다. (013)");
      return faulty();
    }
    // The next body starts right after the header line just read.
    pos = next + line.size();
  }
}

// Rewrites a file of old-header documents into current headers. Each old header line is checked
// for sender and receiver count, and the body lines up to the next old header go to BODY.TMP to
// learn their length. A new header and that body are then appended to EDIFILE.TMP, which finally
// replaces the file. drop logs a fault and removes the temporaries; fatal only reports and stops
// the whole check.
SendPreparation::Check SendPreparation::convertOldHeader(const QString& name, const QString& path, QFile& in,
                                                         QByteArray first) {
  const QString ediPath = sendFile(QStringLiteral("EDIFILE.TMP"));
  const QString bodyPath = sendFile(QStringLiteral("BODY.TMP"));
  QFile edi(ediPath);
  if (!edi.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    notifier_.notice(QStringLiteral("송신파일의 구헤더 변경용 임시파일 open오류![chk]"));
    return Check::Fatal;
  }
  auto drop = [&](const QString& fault) {
    edi.close();
    QFile::remove(ediPath);
    QFile::remove(bodyPath);
    in.close();
    logError(name, fault);
    return moveFailed_ ? Check::Fatal : Check::Faulty;
  };
  auto fatal = [&](const QString& message) {
    edi.close();
    QFile::remove(ediPath);
    QFile::remove(bodyPath);
    notifier_.notice(message);
    return Check::Fatal;
  };
  // The Sender, Count and DocName fields are read by name from the old layout.
  const RecordLayout& old = envelope::oldHeaderLayout();
  QByteArray header = first;
  while (!header.isEmpty()) {
    const QByteArray line = withoutLineEnd(header);
    const QByteArray sender = old.raw(line, QStringLiteral("Sender"));
    if (!senderMatches(sender))
      return drop(QStringLiteral("송신자ID(%1)가 틀립니다. (014)").arg(text(fixed::left(sender, 7))));
    const QByteArray countField = old.raw(line, QStringLiteral("Count"));
    // The count is the leading number of the Count field; the line must hold that many receivers
    // of kOldReceiverStride bytes from kOldReceiversOffset on.
    const int count = static_cast<int>(envelope::leadingNumber(countField));
    if (line.size() < envelope::kOldReceiversOffset + envelope::kOldReceiverStride * count)
      return drop(QStringLiteral("수신자 갯수(%1)가 틀립니다.(014)").arg(count));

    // The body: every line up to the next old header or the end of the file.
    QFile body(bodyPath);
    if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return fatal(QStringLiteral("송신파일의 구헤더 변경용 Body임시파일 open오류![chk]"));
    qint64 bodySize = 0;
    header.clear();
    // An old mark only counts at the start of a line. Pieces are at most 1 MiB, so lineStart
    // records whether the previous piece ended a line.
    bool lineStart = true;
    for (;;) {
      const QByteArray piece = in.readLine(1 << 20);
      if (piece.isEmpty()) break;
      if (lineStart && envelope::startsWith(piece, envelope::kOldMark)) {
        header = piece;
        while (!header.endsWith('\n')) {  // the rest of an overlong header line
          const QByteArray more = in.readLine(1 << 20);
          if (more.isEmpty()) break;
          header += more;
        }
        break;
      }
      if (body.write(piece) != piece.size()) return fatal(QStringLiteral("송신파일 헤더변경 오류![RW]"));
      bodySize += piece.size();
      lineStart = piece.endsWith('\n');
    }
    body.close();
    // A header with no body lines is a fault, e.g. two old headers in a row.
    if (bodySize == 0) return drop(QStringLiteral("본문의 크기가 0 Bytes 입니다. (016)"));
    if (!body.open(QIODevice::ReadOnly)) return fatal(QStringLiteral("송신파일의 구헤더 변경용 Body임시파일 open오류chk]"));

    // Builds the new header: the mark and "1N", the body length in ten bytes, ten spaces, the
    // seven-byte sender and three spaces, the five-byte document name, a space and the three-byte
    // count. The sender lands at offset 32, where checkNewHeader and compress read it.
    QByteArray converted = QByteArrayLiteral("<<NEHEAD>>1N") + fixed::zero(bodySize, 10) + QByteArray(10, ' ') +
                           fixed::left(sender, 7) + "   " + fixed::left(old.raw(line, QStringLiteral("DocName")), 5) + " " +
                           fixed::left(countField, 3);
    // Each receiver follows as seven bytes plus three spaces, and CRLF ends the line.
    for (int k = 0; k < count; ++k)
      converted += fixed::left(line.mid(envelope::kOldReceiversOffset + envelope::kOldReceiverStride * k, 7), 7) + "   ";
    converted += "\r\n";
    // body was reopened for reading from its start, so all bodySize bytes follow the header.
    if (edi.write(converted) != converted.size() || !copyBytes(body, edi, bodySize))
      return fatal(QStringLiteral("송신파일 헤더변경 오류![RW]"));
    body.close();
  }
  // Reached when no further old header follows; the converted file replaces the original only
  // after every document was written.
  QFile::remove(bodyPath);
  in.close();
  if (!edi.flush() || edi.error() != QFileDevice::NoError) return fatal(QStringLiteral("송신파일 헤더변경 오류![RW]"));
  edi.close();
  if (!replaceFile(ediPath, path)) return fatal(QStringLiteral("송신파일 헤더변경 오류![RW]"));
  return Check::Ok;
}

// Writes " name => message" to ERROR.LOG in the result folder, the name cut to twelve characters.
// The first write of a run truncates the log and later ones append, tracked by errorLogCreated_.
// If creating it fails, the next call tries to create it again.
void SendPreparation::logError(const QString& fileName, const QString& message, bool count) {
  if (count) ++errors_;
  const QString logPath = tessel::fileInFolder(s_.resultDir, QStringLiteral("ERROR.LOG"));
  QFile log(logPath);
  if (!errorLogCreated_) {
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) errorLogCreated_ = true;
    else notifier_.notice(QStringLiteral("로그파일(error.log)을 생성할수 없습니다. 확인하여 주십시오."));
  } else if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
    notifier_.notice(QStringLiteral("오류내용을 로그파일(error.log)에 기록할수 없습니다. 확인하여 주십시오."));
  }
  if (log.isOpen()) {
    log.write(tessel::logBytes(QStringLiteral(" %1 => %2\n").arg(fileName.left(12), message), true));
    log.close();
  }
  // Extra lines (count false) and runs without errorCheck leave the file in the send folder.
  if (!count || !s_.errorCheck) return;

  // File the faulty document away so that it is not merged. When that fails the document would
  // go out with the others: the check stops instead (moveFailed_ tells the caller).
  const QString errorDir = QDir(s_.sendDir).filePath(QStringLiteral("ERROR"));
  if (!QDir().mkpath(errorDir)) {
    notifier_.notice(QStringLiteral("에러 디렉토리(ERROR)를 생성할수 없습니다. 확인하여 주십시오."));
    moveFailed_ = true;
    return;
  }
  // Moves by copy and delete; a file of the same name already in ERROR is overwritten.
  QFile in(sendFile(fileName));
  QFile out(QDir(errorDir).filePath(fileName));
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    notifier_.notice(QStringLiteral("오류파일을 에러디렉토리로 이동할수 없습니다. 확인하여 주십시오."));
    moveFailed_ = true;
    return;
  }
  const bool copied = copyBytes(in, out, in.size()) && out.flush();
  out.close();
  in.close();
  // If the original cannot be removed, the copy stays in ERROR and moveFailed_ makes the check
  // stop.
  if (!copied || !QFile::remove(sendFile(fileName))) {
    notifier_.notice(QStringLiteral("파일 Move오류![RW]"));
    moveFailed_ = true;
  }
}

// ---- Merge ----

bool SendPreparation::merge() {
  // The result of mkpath is not checked here; a missing out folder shows up as the open failure
  // below.
  QDir().mkpath(s_.outDir);
  QFile out(QDir(s_.outDir).filePath(QStringLiteral("SENDFILE.TMP")));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    notifier_.notice(QStringLiteral("송신문서를 Merge할 임시파일을 open할수 없습니다.[mg]"));
    return false;
  }
  // Faulty files moved into the ERROR subfolder during the check are no longer directly in the
  // send folder.
  const QStringList names = plainFiles(s_.sendDir);
  if (names.isEmpty()) {
    reportNoFiles();
    return false;
  }
  merged_ = 0;
  // Files are copied back to back without separators, so each file's own headers and sizes must
  // describe it exactly.
  for (const QString& name : names) {
    QFile in(sendFile(name));
    if (!in.open(QIODevice::ReadOnly)) {
      notifier_.notice(QStringLiteral("EDI파일(%1)을 open할수 없습니다.[mg]").arg(name));
      return false;
    }
    if (!copyBytes(in, out, in.size())) {
      notifier_.notice(QStringLiteral("송신 Merge파일 생성오류![RW]"));
      return false;
    }
    ++merged_;
  }
  if (!out.flush()) {
    notifier_.notice(QStringLiteral("송신 Merge파일 생성오류![RW]"));
    return false;
  }
  return true;
}

// ---- Compression ----

bool SendPreparation::compress() {
  // Splits the merged file back into documents by their headers and compresses each body on its
  // own: the body goes to SEND.TMP, ZipUnzip leaves SEND.TMZ, and a header of type 'C' and the
  // packed bytes go to SENDFILE.TAR. SENDFILE.TAR finally replaces SENDFILE.TMP.
  const QDir out(s_.outDir);
  const QString sendPath = out.filePath(QStringLiteral("SENDFILE.TMP"));
  const QString tarPath = out.filePath(QStringLiteral("SENDFILE.TAR"));
  const QString tmpPath = out.filePath(QStringLiteral("SEND.TMP"));
  const QString tmzPath = out.filePath(QStringLiteral("SEND.TMZ"));
  QFile in(sendPath);
  if (!in.open(QIODevice::ReadOnly)) {
    notifier_.notice(QStringLiteral("압축할 송신문서를 open할 수 없습니다.[cp]"));
    return false;
  }
  QFile tar(tarPath);
  if (!tar.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    notifier_.notice(QStringLiteral("송신문서를 압축을위한 임시파일을 open할 수 없습니다.[cp]"));
    return false;
  }
  notifier_.progress(QStringLiteral("송신파일을 압축중입니다."));
  for (;;) {
    const QByteArray header = readLine(in, envelope::kMaxLineLength);
    if (header.isEmpty()) break;
    const std::optional<qint64> size = envelope::parseSize(header.mid(12, 10));
    // A header needs the mark, a size that parses and a full line end; anything else means a size
    // led to the wrong offset.
    if (!envelope::startsWith(header, envelope::kMark) || !size || !header.endsWith('\n')) {
      notifier_.notice(QStringLiteral("송신문서의 File Size(%1)가 틀려 압축하는데 오류가 발생하였습니다.[cp]")
                           .arg(envelope::leadingNumber(header.mid(12, 10))));
      return false;
    }
    {
      // The inner scope closes SEND.TMP before ZipUnzip reads it.
      QFile body(tmpPath);
      if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        notifier_.notice(QStringLiteral("송신문서를 압축하기위한 BODY용 임시파일을 open할수 없습니다.[cp]"));
        return false;
      }
      if (!copyBytes(in, body, *size) || !body.flush()) {
        notifier_.notice(QStringLiteral("송신 압축파일 생성오류![RW]"));
        return false;
      }
    }
    // Only -1 counts as failure here; the packed result is checked through SEND.TMZ below.
    if (ZipUnzip(0, 1, QFile::encodeName(tmpPath).constData()) == -1) {
      notifier_.notice(QStringLiteral("송신문서를 압축할수 없습니다.(ZipUnzip error)[cp]"));
      return false;
    }
    QFile packed(tmzPath);
    // A missing or empty SEND.TMZ is treated as a failed compression.
    if (!packed.exists() || packed.size() == 0) {
      notifier_.notice(QStringLiteral("압축된 임시 송신문서(SEND.TMZ)가 size가 0입니다.[cp]"));
      return false;
    }
    if (!packed.open(QIODevice::ReadOnly)) {
      notifier_.notice(QStringLiteral("압축된 임시 송신문서(SEND.TMZ)를 open 할 수 없습니다.[cp]"));
      return false;
    }
    // Keeps the first 11 bytes, sets the type at 11 to 'C', keeps the body size at 12 and puts the
    // packed size in the ten bytes from 22. Example: a 5000-byte body packed to 1200 bytes keeps
    // 5000 and gets 1200 after it.
    const QByteArray head = header.left(11) + 'C' + header.mid(12, 10) + fixed::zero(packed.size(), 10) + header.mid(32);
    if (tar.write(head) != head.size() || !copyBytes(packed, tar, packed.size())) {
      notifier_.notice(QStringLiteral("송신 압축파일 생성오류![RW]"));
      return false;
    }
    packed.close();
    // SEND.TMZ is removed per document, so the check above only sees the next document's output.
    QFile::remove(tmzPath);
  }
  QFile::remove(tmpPath);
  in.close();
  if (!tar.flush()) {
    notifier_.notice(QStringLiteral("송신 압축파일 생성오류![RW]"));
    return false;
  }
  tar.close();
  // SENDFILE.TMP is only replaced once every document has been packed and the archive is flushed.
  if (!replaceFile(tarPath, sendPath)) {
    notifier_.notice(QStringLiteral("송신 압축파일 생성오류![RW]"));
    return false;
  }
  return true;
}

}  // namespace mailbox
