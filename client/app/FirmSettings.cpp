/*
 * Reads and writes the client's settings in Firm.ini through IniFile, with a default for each
 * missing value. Setters clear ownError_ first, so after a failed write lastError falls through to
 * the IniFile's error. Only the password setter fills ownError_ itself.
 */
#include "client/app/FirmSettings.h"

#include "client/app/AppNames.h"
#include "common/Cp949.h"

namespace {
const QString kGeneral = QStringLiteral("General");
}

FirmSettings::FirmSettings(const QString& iniPath) : ini_(iniPath) {}

QByteArray FirmSettings::scramblePassword(const QByteArray& bytes) {
  QByteArray out = bytes;
  // Complementing twice restores each byte, so the same function both scrambles and unscrambles:
  // 0x41 becomes 0xBE and back.
  for (char& b : out) b = static_cast<char>(~static_cast<unsigned char>(b));
  return out;
}

QString FirmSettings::softwarePassword() const {
  const auto raw = ini_.readRaw(kGeneral, QStringLiteral("Password"));
  // A missing stored value and an empty one both mean no password.
  if (!raw || raw->isEmpty()) return QString();
  return cp949::decodeLossy(scramblePassword(*raw));
}

bool FirmSettings::setSoftwarePassword(const QString& password) {
  ownError_.clear();
  const auto bytes = cp949::encode(password);
  // A password holding characters that CP949 cannot hold is refused before anything is written.
  if (!bytes) {
    ownError_ = cp949::unencodableMessage(password);
    return false;
  }
  const QByteArray stored = scramblePassword(*bytes);
  // A few double-byte characters scramble into a line end, which the file cannot hold.
  if (stored.contains('\r') || stored.contains('\n') || stored.contains('\0')) {
    ownError_ = QStringLiteral("이 비밀번호는 저장할 수 없습니다. 다른 비밀번호를 입력하십시오.");
    return false;
  }
  return ini_.writeRaw(kGeneral, QStringLiteral("Password"), stored);
}

int FirmSettings::noticeTextColor() const { return ini_.readInteger(kGeneral, QStringLiteral("NoticeTextColor"), 65535); }
int FirmSettings::noticeBackColor() const { return ini_.readInteger(kGeneral, QStringLiteral("NoticeBackColor"), 0); }

bool FirmSettings::setNoticeColors(int textColor, int backColor) {
  ownError_.clear();
  // The back colour is written only when the text colour was written. A failure on the second
  // write leaves the new text colour stored.
  return ini_.writeInteger(kGeneral, QStringLiteral("NoticeTextColor"), textColor) &&
         ini_.writeInteger(kGeneral, QStringLiteral("NoticeBackColor"), backColor);
}

// The account check is stored under KontraCheck and is on when the value is absent.
bool FirmSettings::accountCheck() const { return ini_.readBool(kGeneral, QStringLiteral("KontraCheck"), true); }
bool FirmSettings::setAccountCheck(bool on) {
  ownError_.clear();
  return ini_.writeBool(kGeneral, QStringLiteral("KontraCheck"), on);
}

qint64 FirmSettings::apartmentLimit() const {
  const int millions = ini_.readInteger(kGeneral, QStringLiteral("Apt"), 5);
  // No limit at or below zero can be meant: every amount would be refused.
  return static_cast<qint64>(millions > 0 ? millions : 5) * 1000000;
}

QString FirmSettings::noticeText() const { return ini_.readString(kGeneral, QStringLiteral("Notice"), app::kHelpDesk); }

QString FirmSettings::pictureName() const {
  return ini_.readString(QStringLiteral("Bmps"), QStringLiteral("Main"), QStringLiteral("Main_Space.bmp"));
}

bool FirmSettings::setPictureName(const QString& name) {
  ownError_.clear();
  return ini_.writeString(QStringLiteral("Bmps"), QStringLiteral("Main"), name);
}
