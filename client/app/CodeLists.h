#pragma once
// The institution code list and the bank code list, read by the import screens' field checks
// and the withdrawal and apartment document generators. Both are rebuilt completely at the
// main window's first show and after every edit of the institution settings or the bank codes.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The two institution fields of one `UserCode` row the list is built from. `TOID10` (the
// deposit institution) is deliberately not among them.
struct UserCodeIds {
  QString toid210;  // withdrawal institution
  QString apid10;   // apartment institution
};

// Where the lists come from: the tables `UserCode` and `BankCode`. Nothing when the table
// cannot be read.
class CodeListSource {
 public:
  virtual ~CodeListSource() = default;
  virtual std::optional<QList<UserCodeIds>> userCodeIds() = 0;
  virtual std::optional<QStringList> bankCodeIds() = 0;
};

class CodeLists {
 public:
  // Every non-empty trimmed `TOID210` and `APID10`, sorted, each code once.
  static QStringList institutionsFrom(const QList<UserCodeIds>& rows);
  // Every `id`, sorted, each code once.
  static QStringList banksFrom(const QStringList& ids);

  // Rebuilds both lists; when either table cannot be read, both stay as they were (false).
  bool refresh(CodeListSource& source);
  void clear();

  const QStringList& institutions() const { return institutions_; }
  const QStringList& banks() const { return banks_; }
  bool hasInstitution(const QString& code) const;
  bool hasBank(const QString& code) const;

 private:
  QStringList institutions_;
  QStringList banks_;
};
