#pragma once
// The code tables the batch screens look names up in: banks, deposit fund kinds, result codes
// and transfer flags. Read once when a screen opens (the code dialogs cannot change them while
// a batch screen is open).

#include <QHash>
#include <QList>
#include <QString>

#include "client/db/Sql.h"

namespace batches {

struct CodeItem {
  QString id;
  QString name;
};

class CodeNames {
 public:
  // Reads BankCode, CodeV, CodeP and CodeS, each in code order.
  db::Status load(db::Connection& connection);

  const QList<CodeItem>& banks() const { return banks_; }
  const QList<CodeItem>& funds() const { return funds_; }
  bool hasBank(const QString& code) const { return bankNames_.contains(code); }
  bool hasFund(const QString& code) const { return fundNames_.contains(code); }
  // The names; empty for an unknown code.
  QString bankName(const QString& code) const { return bankNames_.value(code); }
  QString fundName(const QString& code) const { return fundNames_.value(code); }
  QString resultName(const QString& code) const { return resultNames_.value(code); }
  QString flagName(const QString& code) const { return flagNames_.value(code); }
  // The index of a code in banks() / funds(), -1 when unknown.
  int bankIndex(const QString& code) const;
  int fundIndex(const QString& code) const;

 private:
  QList<CodeItem> banks_, funds_;
  QHash<QString, QString> bankNames_, fundNames_, resultNames_, flagNames_;
};

}  // namespace batches
