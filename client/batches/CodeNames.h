#pragma once
// The code tables the batch screens look names up in: banks, the kind's fund kinds, result codes
// and transfer flags. Read once when a screen opens (the code dialogs cannot change them while
// a batch screen is open).

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "client/db/Sql.h"

namespace batches {

struct BatchKind;

struct CodeItem {
  QString id;
  QString name;
};

class CodeNames {
 public:
  // Reads BankCode, the kind's fund kinds (CodeV or CodeT), CodeP and CodeS, each in code order.
  // The banks offered are those of the kind's range; a code outside it counts as unknown in
  // every check, though its name is still shown.
  db::Status load(db::Connection& connection, const BatchKind& kind);

  const QList<CodeItem>& banks() const { return banks_; }
  const QList<CodeItem>& funds() const { return funds_; }
  bool hasBank(const QString& code) const { return offered_.contains(code); }
  bool hasFund(const QString& code) const { return fundNames_.contains(code); }
  // The names; empty for an unknown code.
  QString bankName(const QString& code) const { return bankNames_.value(code); }
  QString fundName(const QString& code) const { return fundNames_.value(code); }
  QString resultName(const QString& code) const { return resultNames_.value(code); }
  QString flagName(const QString& code) const { return flagNames_.value(code); }
  // The index of a code in banks() / funds(), -1 when unknown.
  int bankIndex(const QString& code) const { return indexIn(banks_, code); }
  int fundIndex(const QString& code) const { return indexIn(funds_, code); }

 private:
  static int indexIn(const QList<CodeItem>& list, const QString& code);

  QList<CodeItem> banks_, funds_;
  QSet<QString> offered_;
  QHash<QString, QString> bankNames_, fundNames_, resultNames_, flagNames_;
};

}  // namespace batches
