/*
 * Turns one uploaded send file into mailbox entries. The file is split into per-document bodies in
 * a temporary work folder, and every header's sender is checked before anything is delivered. Each
 * document is then staged with a rebuilt header, deposited once per distinct receiver and shown to
 * the observers, whose refusals overwrite the delivery records. All records are written in one
 * call at the end. depositDocument puts a single made-up document into a mailbox without any
 * split.
 */
#include "tools/vanserver/Delivery.h"

#include <QDir>
#include <QFile>

namespace van {
namespace {

// Header line and body in one file, ready to go into mailboxes.
bool stage(const QString& target, const QByteArray& header, const QString& bodyPath) {
  QFile out(target), body(bodyPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !body.open(QIODevice::ReadOnly)) return false;
  if (out.write(header) != header.size()) return false;
  while (!body.atEnd()) {
    // Copies the body in 1 MiB pieces; an empty read before the end counts as a failure rather
    // than an endless loop.
    const QByteArray piece = body.read(1 << 20);
    if (piece.isEmpty() || out.write(piece) != piece.size()) return false;
  }
  return out.flush();
}

// The form of a document that came compressed: its header says only "C". Text is what the
// client's documents are: lines of printable CP949 characters, tabs and form feeds.
char expandedType(const QString& bodyPath) {
  QFile body(bodyPath);
  if (!body.open(QIODevice::ReadOnly)) return 'B';
  while (!body.atEnd()) {
    const QByteArray piece = body.read(1 << 20);
    if (piece.isEmpty()) return 'B';
    for (const char c : piece) {
      const auto u = static_cast<unsigned char>(c);
      // Any control byte other than CR, LF, tab and form feed, and also 0x7F or 0xFF, makes the
      // document 'B'. A file that cannot be read is 'B' as well.
      if (u < 0x20 && u != '\r' && u != '\n' && u != '\t' && u != '\f') return 'B';
      if (u == 0x7f || u == 0xff) return 'B';
    }
  }
  return 'N';
}

}  // namespace

Delivery::Delivery(MailStore& mail, const Users& users, std::function<QString()> now, qint64 maxBody)
    : mail_(mail), users_(users), now_(std::move(now)), maxBody_(maxBody) {}

DeliveryResult Delivery::deliver(const QString& path, const QByteArray& sender) {
  DeliveryResult result;
  const QString work = mail_.workPath(QStringLiteral("split"));
  QDir().mkpath(work);
  struct Cleanup {
    QString dir;
    // Removes the work folder on every return, early refusals included. The bodyPath handed to
    // observers therefore exists only during this call.
    ~Cleanup() { QDir(dir).removeRecursively(); }
  } cleanup{work};

  QString why;
  const std::optional<QList<SplitDocument>> documents = splitSendFile(path, work, maxBody_, &why);
  if (!documents) {
    result.message = QStringLiteral("송신파일의 헤더정보가 올바르지 않습니다: ") + why;
    return result;
  }
  // The sender of every header must be the user who logged in (its first 7 characters, as the
  // client checks them).
  for (const SplitDocument& d : *documents) {
    // The header's sender is upper-cased and cut to 7 characters before it is compared; for
    // example, "demo001xyz" matches a login of "DEMO001".
    if (d.envelope.sender.left(7).toUpper() != sender.left(7)) {
      result.message = QStringLiteral("송신자ID(%1)가 접속한 고객ID와 다릅니다.").arg(QString::fromLatin1(d.envelope.sender));
      return result;
    }
  }

  // One timestamp for every document and record of this upload.
  const QString sent = now_();
  QList<SentRecord> records;
  int index = 0;
  for (const SplitDocument& d : *documents) {
    ++index;
    // A compressed document is delivered expanded; its former type is not in its header any
    // more, so the body tells it.
    const char type = d.envelope.type == 'C' ? expandedType(d.bodyPath) : d.envelope.type == 'N' ? 'N' : 'B';
    const QString staged = QStringLiteral("%1/%2.doc").arg(work).arg(index);
    // The staged header carries the expanded size and the original tail from the sender onward, so
    // receivers see an uncompressed document.
    if (!stage(staged, headerLine(type, d.envelope.size, d.envelope.tail), d.bodyPath)) {
      result.message = QStringLiteral("문서를 보관할 수 없습니다.");
      return result;
    }
    DeliveredDocument delivered{sender, d.envelope.name, {}, {}, d.bodyPath, d.envelope.size, sent};
    // Marks where this document's records begin, so that observer refusals change only them.
    const qsizetype firstRecord = records.size();
    QList<QByteArray> seen;
    for (const QByteArray& raw : d.envelope.receivers) {
      const QByteArray receiver = normalId(raw);
      // A receiver named twice in one header gets a single deposit and a single record.
      if (seen.contains(receiver.isEmpty() ? raw : receiver)) continue;
      seen.append(receiver.isEmpty() ? raw : receiver);
      SentRecord record{{}, receiver.isEmpty() ? raw : receiver, d.envelope.name, sent, d.envelope.size, {}, type};
      // A receiver that is unknown or blank gets an error record and no deposit; the other
      // receivers are still served.
      if (receiver.isEmpty() || !users_.exists(receiver)) {
        record.error = QStringLiteral("수신자ID 오류");
      } else {
        QString error;
        const std::optional<MailEntry> entry =
            mail_.deposit(receiver, sender, d.envelope.name, type, d.envelope.size, sent, staged, &error);
        if (entry) {
          record.id = entry->id;
          delivered.receivers.append(receiver);
          delivered.entries.insert(receiver, entry->id);
          ++result.deliveries;
        } else {
          record.error = QStringLiteral("배달 실패");
        }
      }
      records.append(record);
    }
    for (DeliveryObserver* o : observers_) {
      const QHash<QByteArray, QString> refused = o->delivered(delivered, mail_);
      // When several observers refuse the same receiver, the last observer's text is the one kept.
      for (qsizetype i = firstRecord; i < records.size(); ++i)
        if (const auto it = refused.constFind(records[i].receiver); it != refused.constEnd()) records[i].error = *it;
    }
  }
  // Records are written even when some receivers failed; ok reports only that splitting and
  // staging worked.
  mail_.recordSent(sender, records);
  result.ok = true;
  result.documents = static_cast<int>(documents->size());
  return result;
}

bool Delivery::depositDocument(const QByteArray& owner, const QByteArray& sender, const QByteArray& name, char type,
                               const QByteArray& body, QString* error) {
  const QString staged = mail_.workPath(QStringLiteral("deposit"));
  char tail[64];
  // The tail is the sender padded to 10, the name to 6, "001" for one receiver, and the owner to 7
  // plus 3 spaces. That makes 29 bytes after the 32-byte head, or 61 = 51 + 10 × 1, the length a
  // one-receiver header needs.
  std::snprintf(tail, sizeof tail, "%-10.10s%-6.6s001%-7.7s   ", sender.constData(), name.constData(), owner.constData());
  QFile f(staged);
  const QByteArray doc = headerLine(type, body.size(), tail) + body;
  const bool ok = f.open(QIODevice::WriteOnly) && f.write(doc) == doc.size() && f.flush();
  f.close();
  std::optional<MailEntry> e;
  if (ok) e = mail_.deposit(owner, sender, name, type, body.size(), now_(), staged, error);
  else *error = QStringLiteral("cannot stage the document");
  // The staged file is removed whether or not the deposit worked.
  QFile::remove(staged);
  return e.has_value();
}

}  // namespace van
