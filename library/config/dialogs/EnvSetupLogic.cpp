/*
 * Holds the user environment dialog's edits between opening and 확인. The constructor reads
 * UserSettings and COM-TYPE once, and the setters normalise what the fields hand in. accept checks
 * the folders and the header registrations, then writes everything in one call. connectionLine
 * picks its keys by the edited connection type but reads their values from the store. So after
 * setComType, or after a WndTop change, the view must ask connectionLine and optionEnabled again.
 */
#include "library/config/dialogs/EnvSetupLogic.h"

#include <QFileInfo>

#include "library/config/HeaderRegistrations.h"
#include "library/config/Passwords.h"

namespace tessel {

// Shared by the dialogs' accept methods: the write's result passes straight through, and only a
// failed write shows the registry's lastError.
bool settingsSaved(bool written, const TesselApp& app, Messages& messages) {
  if (!written) messages.error(app.registry().lastError());
  return written;
}

EnvSetupLogic::EnvSetupLogic(TesselApp& app, Messages& messages, bool topMost)
    : app_(app), messages_(messages), topMost_(topMost), settings_(UserSettings::read(app)) {
  comType_ = app.readInt(kComm, QStringLiteral("COM-TYPE"), comm::Internet);
  // A stored COM-TYPE outside Internet..Modem falls back to Internet, so the dialog opens on one
  // of the three handled types.
  if (comType_ < comm::Internet || comType_ > comm::Modem) comType_ = comm::Internet;
  // The stored ID gets the same upper-casing and 10-character cut as setLoginId, e.g.
  // "abcdefghijkl" becomes "ABCDEFGHIJ".
  settings_.loginId = settings_.loginId.toUpper().left(10);
}

QString EnvSetupLogic::title() {
  return QStringLiteral("%1 %2 [%3]").arg(QStringLiteral("사용자 환경설정"), kVersion, kVersionCode);
}

void EnvSetupLogic::setComType(int type) { comType_ = type; }

void EnvSetupLogic::setLoginId(const QString& id) { settings_.loginId = id.toUpper().left(10); }

void EnvSetupLogic::setPassword(const QString& password) {
  QByteArray bytes;
  // Characters outside printable ASCII (0x20..0x7E) are dropped, not replaced, before the cut to
  // kPasswordMax bytes; e.g. "pa한ss" is stored as "pass".
  for (QChar c : password)
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) bytes.append(static_cast<char>(c.unicode()));
  settings_.password = bytes.left(kPasswordMax);
}

QString EnvSetupLogic::connectionLine() const {
  const QString none = QStringLiteral("설정된 정보가 없습니다.");
  switch (comType_) {
    case comm::Internet: {
      // Without a HOST-NAME key the placeholder is shown instead of the name of entry 0, which
      // readInt would otherwise default to.
      if (!app_.exists(kComm, QStringLiteral("HOST-NAME"))) return none;
      return QStringLiteral("호스트:%1").arg(comm::entryName(app_.readInt(kComm, QStringLiteral("HOST-NAME"), 0)));
    }
    case comm::Ppp: {
      if (!app_.exists(kComm, QStringLiteral("HOST-NAME")) || !app_.exists(kComm, QStringLiteral("PPP-SCRIPT")))
        return none;
      // The connection number is kept per script entry under PPP-NUM plus the entry index, e.g.
      // PPP-NUM2 for entry 2.
      const int entry = app_.readInt(kComm, QStringLiteral("PPP-SCRIPT"), 0);
      return QStringLiteral("스크립트:%1, ").arg(comm::entryName(entry)) +
             QStringLiteral("연결:%1, ").arg(app_.readString(kComm, QStringLiteral("PPP-NUM") + QString::number(entry))) +
             QStringLiteral("호스트:%1").arg(comm::entryName(app_.readInt(kComm, QStringLiteral("HOST-NAME"), 0)));
    }
    case comm::Modem: {
      if (!app_.exists(kComm, QStringLiteral("PORT"))) return none;
      const comm::ModemSettings m = comm::ModemSettings::read(app_);
      return QStringLiteral("Port:%1, ").arg(m.port) + QStringLiteral("Connect:%1, ").arg(m.connect1) +
             QStringLiteral("Speed:%1").arg(m.speed);
    }
  }
  // Reached only when setComType was given a value outside the three handled types.
  return none;
}

void EnvSetupLogic::setOption(Option o, bool on) {
  const bool was = settings_.option(o);
  settings_.setOption(o, on);
  // The notice appears only on a change from unchecked to checked, so setting an option that is
  // already on, or unchecking it, stays silent.
  if (on && !was) {
    if (o == Option::TryModem) messages_.information(QStringLiteral("모뎀접속 정보가 설정되어 있는지 확인하십시요."));
    if (o == Option::MouseFix)
      messages_.information(QStringLiteral("송수신간 마우스 포인터를 다이얼로그박스 밖으로 이동할수 없게 됩니다."));
  }
}

bool EnvSetupLogic::optionEnabled(Option o) const {
  if (o == Option::TryModem) return comType_ == comm::Ppp;
  // MouseFix needs both its visibility (the stored enable flag and a top-most window) and WndTop
  // checked.
  if (o == Option::MouseFix) return optionVisible(o) && settings_.option(Option::WndTop);
  return true;
}

bool EnvSetupLogic::optionVisible(Option o) const {
  if (o == Option::MouseFix) return settings_.mouseFixEnable && topMost_;
  return true;
}

bool EnvSetupLogic::accept(Field* focus) {
  const struct {
    const QString& dir;
    Field field;
  } folders[] = {{settings_.sendDir, Field::SendDir}, {settings_.recvDir, Field::RecvDir},
                 {settings_.resultDir, Field::ResultDir}};
  for (const auto& f : folders) {
    const QString path = folderPath(f.dir);
    // An empty resolved path counts as missing, just like one that is not an existing directory.
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
      messages_.information(QStringLiteral("존재하지않는 Directory 설정 입니다."));
      if (focus) *focus = f.field;
      return false;
    }
  }
  // Header generation switched on with no HEADERINFO registration is refused, with no field named
  // to focus.
  if (settings_.option(Option::Header) && headerRegistrationCount(app_) == 0) {
    messages_.information(QStringLiteral("헤더생성정보를 설정 하십시요."));
    if (focus) *focus = Field::None;
    return false;
  }
  // Focus is cleared before the write, so a failed write names no stale field; settingsSaved then
  // shows the store's reason.
  if (focus) *focus = Field::None;
  return settingsSaved(writeUserSettings(app_, settings_, comType_), app_, messages_);
}

}  // namespace tessel
