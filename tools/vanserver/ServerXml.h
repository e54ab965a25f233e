#pragma once
// The documents the server reads and writes. Requests are read by text search like the client
// reads replies: the text after the first opening tag up to the next closing tag, trimmed.

#include <QByteArray>
#include <QString>

namespace van::xml {

QByteArray field(const QByteArray& document, const char* tag);

// ACK documents (root ACK): TYPE, CODE, MSG.
QByteArray ack();
QByteArray nak(const QByteArray& code, const QString& message);

// A named reply: NAME, TYPE "ACK", CODE "00", MSG, FILENAME, FILESIZE.
QByteArray named(const QByteArray& name, const QByteArray& fileName, qint64 fileSize);

}  // namespace van::xml
