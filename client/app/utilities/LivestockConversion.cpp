/*
 * Builds the conversion request file from the livestock-bank accounts in Apt2, and applies the
 * bank's answer file back to Apt2. Answers are parsed and checked line by line before any update,
 * then applied in one transaction.
 */
#include "client/app/utilities/LivestockConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

#include "client/db/Sql.h"
#include "client/documents/LivestockRequest.h"
#include "common/Cp949.h"
#include "common/Messages.h"

namespace utilities {
namespace {

// The same name is used under Send for the request and under Recv for the answer.
const QString& kFileName = documents::kLivestockFile;

QString folderBelow(const QString& program, const QString& name) { return QDir(program).filePath(name); }

}  // namespace

std::optional<LivestockAnswer> parseLivestockAnswer(const QString& line) {
  // The bank code ends at the 34th character, so shorter lines cannot hold it; a line of exactly
  // 34 characters passes the trailing check because mid(34) is empty.
  if (line.size() < 34) return std::nullopt;
  // Positions count bytes: a character outside ASCII means the line is damaged, and so does
  // anything but blanks after the bank code.
  for (QChar c : line)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return std::nullopt;
  if (!line.mid(34).trimmed().isEmpty()) return std::nullopt;
  LivestockAnswer a;
  a.oldAccount = line.mid(3, 13).trimmed();
  a.bankCode = line.mid(32, 2);
  // For bank "11" the new account is the 12 characters from index 19; for another code, such as
  // "20", it is the 14 characters from index 17.
  a.newAccount = (a.bankCode == QStringLiteral("11") ? line.mid(19, 12) : line.mid(17, 14)).trimmed();
  auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  auto all = [](const QString& text, auto test) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), test); };
  if (!all(a.bankCode, digit) || a.bankCode.size() != 2) return std::nullopt;
  // Empty fields fail too, since all() is false on empty text; hyphens are allowed in the old
  // account only.
  if (!all(a.oldAccount, [&](QChar c) { return digit(c) || c == u'-'; }) || !all(a.newAccount, digit)) return std::nullopt;
  return a;
}

int requestLivestockConversion(Messages& messages, db::Connection& connection, const QString& programFolder) {
  const MsgButton answer = messages.question(
      QStringLiteral("아파트뱅킹에서 사용하는 기능으로 \r축협계좌가 있을경우만 사용합니다.\r사용하시겠습니까?"),
      MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok);
  if (answer != MsgButton::Ok) return 0;
  QStringList lines;
  try {
    // Each account becomes "D16" plus the trimmed BankNo, in Apt2ID order; BankNo " 123-45 " gives
    // "D16123-45".
    db::Query q(connection, QStringLiteral("SELECT BankNo FROM Apt2 WHERE BankCode = :bank ORDER BY Apt2ID"));
    q.bind(QStringLiteral(":bank"), kLivestockBank).execOrThrow();
    while (q.next()) lines << QStringLiteral("D16") + q.value(0).toString().trimmed();
  } catch (const db::DbError& e) {
    messages.error(QStringLiteral("아파트뱅킹 자료를 읽을 수 없습니다.\r") + e.message());
    return 0;
  }
  if (lines.isEmpty()) {
    messages.information(QStringLiteral("축협계좌가 존재 하지 않습니다"));
    return 0;
  }
  const QString folder = folderBelow(programFolder, QStringLiteral("Send"));
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(kFileName);
  // Lines are joined with CRLF and end with one; an encoding failure is reported like a write
  // failure. QSaveFile replaces the file only at commit, so a failed write leaves an earlier file
  // in place.
  const std::optional<QByteArray> bytes = cp949::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  QSaveFile file(path);
  if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
    messages.error(QStringLiteral("\"%1\" 파일을 만들 수 없습니다.\r%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return 0;
  }
  // The console's send step keeps the request and sends it, with or without batches.
  messages.information(QStringLiteral("축협계좌 %1건의 변환 요청 파일을 만들었습니다.\r%2\r다음 송신 때 은행으로 보냅니다.")
                           .arg(lines.size())
                           .arg(QDir::toNativeSeparators(path)));
  return lines.size();
}

std::optional<int> applyLivestockAnswer(Messages& messages, db::Connection& connection, const QString& programFolder) {
  const QString path = QDir(folderBelow(programFolder, QStringLiteral("Recv"))).filePath(kFileName);
  QFile file(path);
  if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly)) {
    messages.information(QStringLiteral("파일이 존재하지 않습니다"));
    return std::nullopt;
  }
  // Splitting on LF and chopping a trailing CR reads both CRLF and LF files; line numbers count
  // blank lines too, so the reported numbers match the file.
  const QStringList lines = cp949::decodeLossy(file.readAll()).split(u'\n');
  // A damaged answer changes nothing: every line is read before the first detail changes.
  QList<LivestockAnswer> answers;
  QStringList damaged;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    if (const std::optional<LivestockAnswer> a = parseLivestockAnswer(line)) answers << *a;
    else damaged << QString::number(i + 1);
  }
  if (!damaged.isEmpty()) {
    messages.error(QStringLiteral("축협계좌 변환 결과 파일 \"%1\"의 %2번째 줄을 읽을 수 없습니다.\r"
                                  "손상된 파일이므로 아무것도 바꾸지 않았습니다. 결과를 다시 받은 뒤(재수신) 변환하십시오.")
                       .arg(QDir::toNativeSeparators(path), damaged.join(QStringLiteral(", "))));
    return std::nullopt;
  }
  int changed = 0;
  try {
    db::Transaction transaction(connection);
    // A failed begin becomes a DbError, so it is reported through the same catch as a failed
    // update.
    if (!transaction.active()) throw db::DbError(transaction.beginStatus().text());
    // The query is prepared once; only the new values and the old account change per answer, the
    // old bank code stays bound to the livestock bank.
    db::Query q(connection, QStringLiteral("Update Apt2 Set BankCode =:BankCode,BankNo=:BankNo "
                                           "Where BankCode=:BankCodee And BankNo=:BankNoo"));
    q.bind(QStringLiteral(":BankCodee"), kLivestockBank);
    for (const LivestockAnswer& a : answers) {
      q.bind(QStringLiteral(":BankCode"), a.bankCode)
          .bind(QStringLiteral(":BankNo"), a.newAccount)
          .bind(QStringLiteral(":BankNoo"), a.oldAccount)
          .execOrThrow();
      // An answer that matches no row adds 0; one matching several rows adds each.
      changed += q.rowsAffected();
    }
    if (const db::Status done = transaction.commit(); !done) throw db::DbError(done.text());
  } catch (const db::DbError& e) {
    messages.error(QStringLiteral("축협계좌를 변환할 수 없습니다. 아무것도 바뀌지 않았습니다.\r") + e.message());
    return std::nullopt;
  }
  messages.information(QStringLiteral("축협계좌 %1건을 가온계좌로 변환하였습니다.").arg(changed));
  return changed;
}

}  // namespace utilities
