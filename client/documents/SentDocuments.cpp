/*
 * Reads each file of the send folder and describes it from its bytes. The first CRLF-ended line is
 * the envelope header, whose fixed fields give the document name and receiver; the rest is the
 * body, which is sized and hashed. The file name's prefix and numeric suffix pick the kind. Only
 * for a known kind is the second line read as the S record, where the institution and, for
 * transfer kinds, the transfer date sit at offsets that differ for kind 7.
 */
#include "client/documents/SentDocuments.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "common/Cp949.h"

namespace documents {
namespace {

// The generators' file names and the kinds they carry.
struct FileKind {
  const char* prefix;
  int kind;
};
// A name counts only as a prefix plus a whole integer: "Tong21_4" gives kind 2, while
// "Tong21_4.txt" fails toInt and stays kind 0.
constexpr FileKind kFileKinds[] = {{"Tong1_", 1}, {"Tong21_", 2}, {"Apt_", 3}, {"Register_", 7}};

QString field(const QByteArray& line, int offset, int length) {
  return cp949::decodeLossy(line.mid(offset, length)).trimmed();
}

}  // namespace

QByteArray sentDigest(const QByteArray& fileBytes) {
  // Without a CRLF the whole file is hashed, while describeSentFile then reports a body size of 0.
  const qsizetype headerEnd = fileBytes.indexOf("\r\n");
  return QCryptographicHash::hash(headerEnd < 0 ? fileBytes : fileBytes.mid(headerEnd + 2), QCryptographicHash::Sha256).toHex();
}

SentDocument describeSentFile(const QString& file, const QByteArray& bytes) {
  SentDocument d;
  d.file = file;
  d.digest = sentDigest(bytes);
  const qsizetype headerEnd = bytes.indexOf("\r\n");
  const QByteArray header = headerEnd < 0 ? bytes : bytes.left(headerEnd);
  d.size = headerEnd < 0 ? 0 : bytes.size() - headerEnd - 2;
  d.name = field(header, 42, 6);
  d.receiver = field(header, 51, 10);
  for (const FileKind& k : kFileKinds) {
    const QString prefix = QString::fromLatin1(k.prefix);
    bool numbered = false;
    if (file.startsWith(prefix)) file.mid(prefix.size()).toInt(&numbered);
    if (numbered) d.kind = k.kind;
  }
  if (d.kind == 0 || headerEnd < 0) return d;
  const qsizetype startEnd = bytes.indexOf("\r\n", headerEnd + 2);
  const QByteArray start = bytes.mid(headerEnd + 2, startEnd < 0 ? -1 : startEnd - headerEnd - 2);
  if (d.kind == 7) {
    d.institution = field(start, 3, 10);
  } else {
    d.institution = field(start, 8, 10);
    d.transferDate = QDate::fromString(QString::fromLatin1(start.mid(21, 8)), QStringLiteral("yyyyMMdd"));
  }
  return d;
}

std::optional<QList<SentDocument>> sentDocuments(const QString& sendFolder, QString* why) {
  QList<SentDocument> out;
  const QDir folder(sendFolder);
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    QFile f(folder.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) {
      if (why) *why = QStringLiteral("송신 파일 \"%1\"을 읽을 수 없습니다.\r%2").arg(f.fileName(), f.errorString());
      return std::nullopt;
    }
    out << describeSentFile(name, f.readAll());
  }
  return out;
}

}  // namespace documents
