#pragma once
// The client's own settings file "Firm.ini" beside the executable (CP949, CR LF).

#include <QString>

#include "common/IniFile.h"

class FirmSettings {
 public:
  explicit FirmSettings(const QString& iniPath);

  // The software password, unscrambled; empty means none is set.
  QString softwarePassword() const;
  // Stores the password scrambled; false with lastError() when it cannot be stored.
  bool setSoftwarePassword(const QString& password);

  // Colours as 0x00BBGGRR.
  int noticeTextColor() const;   // default 65535 (yellow)
  int noticeBackColor() const;   // default 0 (black)
  bool setNoticeColors(int textColor, int backColor);

  bool accountCheck() const;     // default true
  bool setAccountCheck(bool on);

  // The largest amount of one apartment detail, in won: key Apt, whole millions of won
  // (default 5, so 5,000,000 won).
  qint64 apartmentLimit() const;

  QString noticeText() const;    // default: the help-desk line
  QString pictureName() const;   // default "Main_Space.bmp"
  bool setPictureName(const QString& name);

  QString lastError() const { return ownError_.isEmpty() ? ini_.lastError() : ownError_; }
  IniFile& ini() { return ini_; }
  const IniFile& ini() const { return ini_; }

  // The complement of every byte: the stored form of the software password, and back.
  static QByteArray scramblePassword(const QByteArray& bytes);

 private:
  IniFile ini_;
  mutable QString ownError_;
};
