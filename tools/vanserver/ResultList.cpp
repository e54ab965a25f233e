/*
 * Turns a request's CONDITION fields into Conditions and applies them to two sources in MailStore.
 * deliveryRecords reads the user's delivery log and looks up each receiver's entry for its
 * reception count and time. receiveRecords and waitingDocuments read the user's own mailbox. Both
 * record builders format each match with resultRecord. waitingDocuments instead picks entries for
 * one download, and writeBatch joins their stored .doc files into a single file.
 */
#include "tools/vanserver/ResultList.h"

#include "common/FixedField.h"
#include "tools/vanserver/ServerXml.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace van {

// Values are compared in upper case: STATUS S1 selects new documents, S3 received ones, and S2 or
// no STATUS selects both.
std::optional<Conditions> Conditions::parse(const QByteArray& request, QString* why) {
  Conditions c;
  const QByteArray status = xml::field(request, "STATUS").toUpper();
  if (status == "S1") c.status = Status::New;
  else if (status == "S3") c.status = Status::Received;
  else if (status == "S2" || status.isEmpty()) c.status = Status::Both;
  else {
    *why = QStringLiteral("조회조건(STATUS)이 올바르지 않습니다.");
    return std::nullopt;
  }
  c.partner = xml::field(request, "USERID").toUpper();
  c.name = xml::field(request, "MSGNAME").toUpper();
  const QString time = QString::fromLatin1(xml::field(request, "TIME"));
  if (!time.isEmpty()) {
    // Two 14-digit times joined by '-'. The last two digits of each are dropped, so `from` and
    // `to` keep 12 digits.
    static const QRegularExpression period(QStringLiteral("^(\\d{12})\\d\\d-(\\d{12})\\d\\d$"));
    const QRegularExpressionMatch m = period.match(time);
    if (!m.hasMatch()) {
      *why = QStringLiteral("조회조건(TIME)이 올바르지 않습니다.");
      return std::nullopt;
    }
    c.from = m.captured(1);
    c.to = m.captured(2);
  }
  return c;
}

// A new document is one with count 0. Partner and name are compared after upper-casing the given
// values, since the conditions are already stored in upper case.
bool Conditions::matches(const QByteArray& otherSide, const QByteArray& docName, const QString& sent, int count) const {
  if (status == Status::New && count > 0) return false;
  if (status == Status::Received && count == 0) return false;
  if (!partner.isEmpty() && otherSide.toUpper() != partner) return false;
  if (!name.isEmpty() && docName.toUpper() != name) return false;
  // The period is given to the minute.
  const QString minute = sent.left(12);
  // Both bounds are inclusive. They are compared as strings, which for digit strings of equal
  // length is numeric order; parse always fills `from` and `to` together.
  if (!from.isEmpty() && (minute < from || minute > to)) return false;
  return true;
}

QByteArray resultRecord(const QByteArray& name, char type, const QByteArray& partner, const QString& sent,
                        const QString& received, int count, qint64 size, const QString& error) {
  // mid(2, 10) turns a 14-digit time into the ten digits the layout takes, and an empty receive
  // time stays blank. A count above 99999 is written as 99999 and a size above 999999999 as
  // 999999999, so each fits its column.
  QByteArray r(4, ' ');
  r += fixed::left(name.left(7), 7);
  r += fixed::left(type == 'N' ? QStringLiteral("텍스트") : QStringLiteral("이진"), 9);
  r += fixed::left(partner.left(10), 11);
  r += fixed::left(sent.mid(2, 10).toLatin1(), 10);
  r += ' ';
  r += fixed::left(received.mid(2, 10).toLatin1(), 10);
  r += ' ';
  r += fixed::left(QByteArray::number(std::min(count, 99999)), 9);
  r += fixed::left(QByteArray::number(std::min<qint64>(size, 999999999)), 11);
  r += fixed::left(error, 15);
  r += "\r\n";
  return r;
}

// Undelivered records have no entry, so they count as new, have no receive time and keep their
// error text.
QByteArray deliveryRecords(const MailStore& mail, const QByteArray& user, const Conditions& c) {
  QByteArray list;
  for (const SentRecord& s : mail.sentRecords(user)) {
    const std::optional<MailEntry> e = mail.entry(s.receiver, s.id);
    const int count = e ? e->count : 0;
    if (!c.matches(s.receiver, s.name, s.sent, count)) continue;
    list += resultRecord(s.name, s.type, s.receiver, s.sent, e ? e->received : QString(), count, s.size, s.error);
  }
  return list;
}

QByteArray receiveRecords(const MailStore& mail, const QByteArray& user, const Conditions& c) {
  QByteArray list;
  // The partner shown for a received document is its sender, and no error text is ever written.
  for (const MailEntry& e : mail.entries(user)) {
    if (!c.matches(e.sender, e.name, e.sent, e.count)) continue;
    list += resultRecord(e.name, e.type, e.sender, e.sent, e.received, e.count, e.size, QString());
  }
  return list;
}

// Sizes are those of the stored .doc files, header included, not the body size. The first match is
// always taken, even beyond maxBytes. After that, the first document that would pass the limit
// ends the choice, so later smaller ones wait for the next download: with maxBytes 100 and sizes
// 60, 50, 10, only the 60 is chosen.
QList<MailEntry> waitingDocuments(const MailStore& mail, const QByteArray& user, const Conditions& c, qint64 maxBytes) {
  QList<MailEntry> chosen;
  qint64 total = 0;
  for (const MailEntry& e : mail.entries(user)) {
    if (!c.matches(e.sender, e.name, e.sent, e.count)) continue;
    const qint64 size = QFileInfo(mail.documentPath(e)).size();
    if (!chosen.isEmpty() && total + size > maxBytes) break;
    chosen.append(e);
    total += size;
  }
  return chosen;
}

bool writeBatch(const MailStore& mail, const QList<MailEntry>& documents, const QString& path, QString* why) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    *why = QStringLiteral("서버에서 파일을 만들 수 없습니다.");
    return false;
  }
  // Each stored document is copied in 1 MiB pieces, and an empty read before the end counts as a
  // failure.
  for (const MailEntry& e : documents) {
    QFile doc(mail.documentPath(e));
    if (!doc.open(QIODevice::ReadOnly)) {
      *why = QStringLiteral("보관된 문서를 읽을 수 없습니다.");
      return false;
    }
    while (!doc.atEnd()) {
      const QByteArray piece = doc.read(1 << 20);
      if (piece.isEmpty() || out.write(piece) != piece.size()) {
        *why = QStringLiteral("서버에서 파일을 만들 수 없습니다.");
        return false;
      }
    }
  }
  // flush makes write errors show up here; the file itself is closed by QFile's destructor.
  if (!out.flush()) {
    *why = QStringLiteral("서버에서 파일을 만들 수 없습니다.");
    return false;
  }
  return true;
}

}  // namespace van
