/*
 * Looks up users in a text file of "ID PASSWORD" lines and re-reads the file on every call. IDs go
 * through normalId on both sides, so a match ignores letter case and surrounding blanks, while a
 * password is compared byte for byte. ensureFile seeds a missing file with the demo user.
 * addReceivers appends missing IDs with random hex passwords, rewriting the whole file through
 * QSaveFile so that a failed write leaves the old file as it was.
 */
#include "tools/vanserver/Users.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/rand.h>

namespace van {

QByteArray normalId(const QByteArray& id) {
  // Trimming and upper-casing come first, so " demo001 " becomes "DEMO001"; an empty result or one
  // longer than 10 characters is rejected, and callers treat an empty return as no ID.
  const QByteArray upper = id.trimmed().toUpper();
  if (upper.isEmpty() || upper.size() > 10) return {};
  for (char c : upper)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return {};
  return upper;
}

bool Users::ensureFile(QString* error) const {
  if (QFile::exists(path_)) return true;
  QSaveFile f(path_);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(QByteArray("# ID PASSWORD, one user a line\n") + kDemoId + ' ' + kDemoPassword + '\n');
    if (f.commit()) return true;
  }
  *error = QStringLiteral("%1: cannot write the users file").arg(path_);
  return false;
}

std::optional<QByteArray> Users::password(const QByteArray& id) const {
  const QByteArray wanted = normalId(id);
  if (wanted.isEmpty()) return std::nullopt;
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  while (!f.atEnd()) {
    // A line longer than 4096 bytes is read in pieces, and each piece is taken as a line of its
    // own.
    const QByteArray line = f.readLine(4096).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    // The ID runs up to the first blank or tab and the trimmed rest is the password, so "DEMO001
    // demo1234" gives "demo1234"; a line with no blank gives an empty password.
    qsizetype gap = 0;
    while (gap < line.size() && line[gap] != ' ' && line[gap] != '\t') ++gap;
    // The first matching line wins; a later line for the same ID is never reached.
    if (normalId(line.left(gap)) == wanted) return line.mid(gap).trimmed();
  }
  return std::nullopt;
}

bool Users::check(const QByteArray& id, const QByteArray& password) const {
  const std::optional<QByteArray> known = this->password(id);
  // An unknown or malformed ID fails whatever password is given.
  return known && *known == password;
}

bool Users::addReceivers(const QList<QByteArray>& ids, const QByteArray& comment, QString* error) const {
  QByteArray added;
  for (const QByteArray& id : ids) {
    if (exists(id)) continue;
    unsigned char secret[12];
    // Twelve random bytes become 24 hex characters, a password no one is told.
    if (RAND_bytes(secret, sizeof secret) != 1) {
      *error = QStringLiteral("no random bytes for a receiver's password");
      return false;
    }
    added += id + ' ' + QByteArray(reinterpret_cast<const char*>(secret), sizeof secret).toHex() + '\n';
  }
  // With nothing new the file is left untouched and no comment line is written.
  if (added.isEmpty()) return true;
  QFile f(path_);
  QByteArray text;
  if (f.open(QIODevice::ReadOnly)) text = f.readAll();
  f.close();
  // Without this newline the comment line would be glued onto a last line that has no line end.
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  QSaveFile out(path_);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(text + "# " + comment + '\n' + added);
    if (out.commit()) return true;
  }
  *error = QStringLiteral("%1: cannot add the receivers").arg(path_);
  return false;
}

}  // namespace van
