#pragma once
// "헤더생성정보 설정": the registrations of HEADERINFO as list lines, added with >> after the
// checks, removed with <<, written on 확인.

#include <QString>
#include <QStringList>
#include <vector>

#include "common/Messages.h"
#include "library/config/HeaderRegistrations.h"

namespace tessel {

class TesselApp;

class HeaderSetupLogic {
 public:
  enum class Field { None, FileName, DocName, Receivers };
  HeaderSetupLogic(TesselApp& app, Messages& messages);

  static QString title() { return QStringLiteral("헤더생성정보 설정"); }
  // "%-12.12s Text   %-5.5s %s" or "%-12.12s Binary %-5.5s %s".
  static QString line(const HeaderRegistration& r);
  QStringList lines() const;
  const std::vector<HeaderRegistration>& registrations() const { return rows_; }

  int selected = -1;
  // The fields: file name (at most 10), document name (at most 5), receivers.
  HeaderRegistration fields;
  // Selecting a line fills the fields.
  void select(int row);

  // >> (추가): checks the fields in order; adds the line and selects it.
  bool add(Field* focus = nullptr);
  // << (삭제): removes the selected line.
  bool removeSelected();
  // 확인: rewrites HEADERINFO.
  bool accept();

 private:
  TesselApp& app_;
  Messages& messages_;
  std::vector<HeaderRegistration> rows_;
};

}  // namespace tessel
