#pragma once
// The server's users: DIR/users.txt, one "ID PASSWORD" a line ('#' starts a comment line). The
// file is read at every look-up, so an edit takes effect without a restart. IDs are compared
// without regard to letter case; passwords exactly.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace van {

// An ID as the server keeps it: upper case, 1 to 10 of A-Z, 0-9, '_' and '-'; empty otherwise.
QByteArray normalId(const QByteArray& id);

class Users {
 public:
  explicit Users(QString path) : path_(std::move(path)) {}

  // Writes a file with one demo user when there is none.
  bool ensureFile(QString* error) const;
  bool exists(const QByteArray& id) const { return password(id).has_value(); }
  std::optional<QByteArray> password(const QByteArray& id) const;
  bool check(const QByteArray& id, const QByteArray& password) const;
  // Adds every ID of `ids` that is missing, each with a random password nobody knows, under the
  // comment line `comment`: receivers that documents reach but nobody logs in as.
  bool addReceivers(const QList<QByteArray>& ids, const QByteArray& comment, QString* error) const;

  static constexpr char kDemoId[] = "DEMO001";
  static constexpr char kDemoPassword[] = "demo1234";

 private:
  QString path_;
};

}  // namespace van
