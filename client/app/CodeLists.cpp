/*
 * Builds the two sorted, duplicate-free code lists from the rows a CodeListSource supplies, and
 * answers membership by binary search over them. refresh must succeed before the has- queries can
 * find anything, and clear empties both lists. Institution codes are trimmed both when the list is
 * built and when a code is looked up. Bank codes are trimmed at neither point; only empty ids are
 * dropped.
 */
#include "client/app/CodeLists.h"

#include <algorithm>

namespace {

QStringList sortedUnique(QStringList list) {
  // std::unique removes only adjacent duplicates, so the sort must come first. The binary_search
  // in contains also relies on this order.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

bool contains(const QStringList& sorted, const QString& code) {
  return std::binary_search(sorted.begin(), sorted.end(), code);
}

}  // namespace

QStringList CodeLists::institutionsFrom(const QList<UserCodeIds>& rows) {
  QStringList out;
  for (const UserCodeIds& row : rows) {
    for (const QString& field : {row.toid210, row.apid10}) {
      const QString code = field.trimmed();
      if (!code.isEmpty()) out << code;
    }
  }
  return sortedUnique(out);
}

QStringList CodeLists::banksFrom(const QStringList& ids) {
  QStringList out;
  for (const QString& id : ids)
    if (!id.isEmpty()) out << id;
  return sortedUnique(out);
}

bool CodeLists::refresh(CodeListSource& source) {
  const auto users = source.userCodeIds();
  const auto banks = source.bankCodeIds();
  // Both tables are read before anything is assigned, so a failed read of either one leaves both
  // old lists intact.
  if (!users || !banks) return false;
  institutions_ = institutionsFrom(*users);
  banks_ = banksFrom(*banks);
  return true;
}

void CodeLists::clear() {
  institutions_.clear();
  banks_.clear();
}

bool CodeLists::hasInstitution(const QString& code) const { return contains(institutions_, code.trimmed()); }
bool CodeLists::hasBank(const QString& code) const { return contains(banks_, code); }
