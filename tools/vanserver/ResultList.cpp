#include "tools/vanserver/ResultList.h"

#include "common/FixedField.h"
#include "tools/vanserver/ServerXml.h"

#include <QRegularExpression>

namespace van {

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

bool Conditions::matches(const QByteArray& otherSide, const QByteArray& docName, const QString& sent, int count) const {
  if (status == Status::New && count > 0) return false;
  if (status == Status::Received && count == 0) return false;
  if (!partner.isEmpty() && otherSide.toUpper() != partner) return false;
  if (!name.isEmpty() && docName.toUpper() != name) return false;
  // The period is given to the minute.
  const QString minute = sent.left(12);
  if (!from.isEmpty() && (minute < from || minute > to)) return false;
  return true;
}

QByteArray resultRecord(const QByteArray& name, char type, const QByteArray& partner, const QString& sent,
                        const QString& received, int count, qint64 size, const QString& error) {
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

}  // namespace van
