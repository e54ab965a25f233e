#include "client/app/utilities/LivestockConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "client/db/Sql.h"
#include "client/documents/LivestockRequest.h"
#include "common/Cp949.h"
#include "common/Messages.h"

namespace utilities {
namespace {

const QString& kFileName = documents::kLivestockFile;

QString folderBelow(const QString& program, const QString& name) { return QDir(program).filePath(name); }

}  // namespace

std::optional<LivestockAnswer> parseLivestockAnswer(const QString& line) {
  if (line.size() < 34) return std::nullopt;
  LivestockAnswer a;
  a.oldAccount = line.mid(3, 13).trimmed();
  a.bankCode = line.mid(32, 2);
  a.newAccount = (a.bankCode == QStringLiteral("11") ? line.mid(19, 12) : line.mid(17, 14)).trimmed();
  auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  const bool bankDigits = a.bankCode.size() == 2 && digit(a.bankCode.at(0)) && digit(a.bankCode.at(1));
  if (a.oldAccount.isEmpty() || a.newAccount.isEmpty() || !bankDigits) return std::nullopt;
  return a;
}

int requestLivestockConversion(Messages& messages, db::Connection& connection, const QString& programFolder) {
  const MsgButton answer = messages.question(
      QStringLiteral("아파트뱅킹에서 사용하는 기능으로 \r축협계좌가 있을경우만 사용합니다.\r사용하시겠습니까?"),
      MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok);
  if (answer != MsgButton::Ok) return 0;
  QStringList lines;
  try {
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
  const QStringList lines = cp949::decodeLossy(file.readAll()).split(u'\n');
  int changed = 0, skipped = 0;
  try {
    db::Transaction transaction(connection);
    if (!transaction.active()) throw db::DbError(transaction.beginStatus().text());
    db::Query q(connection, QStringLiteral("Update Apt2 Set BankCode =:BankCode,BankNo=:BankNo "
                                           "Where BankCode=:BankCodee And BankNo=:BankNoo"));
    q.bind(QStringLiteral(":BankCodee"), kLivestockBank);
    for (QString line : lines) {
      if (line.endsWith(u'\r')) line.chop(1);
      if (line.trimmed().isEmpty()) continue;
      const std::optional<LivestockAnswer> a = parseLivestockAnswer(line);
      if (!a) {
        ++skipped;
        continue;
      }
      q.bind(QStringLiteral(":BankCode"), a->bankCode)
          .bind(QStringLiteral(":BankNo"), a->newAccount)
          .bind(QStringLiteral(":BankNoo"), a->oldAccount)
          .execOrThrow();
      changed += q.rowsAffected();
    }
    if (const db::Status done = transaction.commit(); !done) throw db::DbError(done.text());
  } catch (const db::DbError& e) {
    messages.error(QStringLiteral("축협계좌를 변환할 수 없습니다. 아무것도 바뀌지 않았습니다.\r") + e.message());
    return std::nullopt;
  }
  QString text = QStringLiteral("축협계좌 %1건을 가온계좌로 변환하였습니다.").arg(changed);
  if (skipped > 0) text += QStringLiteral("\r읽을 수 없는 줄 %1개는 건너뛰었습니다.").arg(skipped);
  messages.information(text);
  return changed;
}

}  // namespace utilities
