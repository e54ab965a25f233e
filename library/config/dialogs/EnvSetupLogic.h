#pragma once
// The user environment dialog (EnvSetup): user ID, password, connection type, folders and
// options. Reads the settings when it opens and writes them only on 확인.

#include <QString>

#include "common/Messages.h"
#include "library/config/Settings.h"

namespace tessel {

// After a dialog's write: true when it reached the registry; otherwise the store's reason is
// shown and the dialog stays open, so that no setting is lost without a word.
bool settingsSaved(bool written, const TesselApp& app, Messages& messages);

class EnvSetupLogic {
 public:
  enum class Field { None, LoginId, Password, SendDir, RecvDir, ResultDir, ScriptDir };

  // `topMost`: the window opened top-most (WNDTOPCHECK was set).
  EnvSetupLogic(TesselApp& app, Messages& messages, bool topMost);

  static QString title();  // "사용자 환경설정 V2.1.1.4 [2114]"

  UserSettings& settings() { return settings_; }
  const UserSettings& settings() const { return settings_; }
  int comType() const { return comType_; }
  void setComType(int type);

  // Upper case, at most 10 characters.
  void setLoginId(const QString& id);
  // At most 10 single-byte characters.
  void setPassword(const QString& password);
  QString passwordText() const { return QString::fromLatin1(settings_.password); }

  // The read-only line describing the chosen connection, from the stored settings.
  QString connectionLine() const;

  // Option check boxes. Checking 이동제한 or PPP접속 실패시 모뎀접속 shows its notice.
  void setOption(Option o, bool on);
  bool optionEnabled(Option o) const;
  bool optionVisible(Option o) const;
  bool headerSetupEnabled() const { return settings_.option(Option::Header); }

  // 확인: checks in order, shows the refusal and names the field to focus; on success writes
  // every value. True when written.
  bool accept(Field* focus = nullptr);

 private:
  TesselApp& app_;
  Messages& messages_;
  bool topMost_;
  UserSettings settings_;
  int comType_ = comm::Internet;
};

}  // namespace tessel
