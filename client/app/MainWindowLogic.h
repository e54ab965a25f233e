#pragma once
// The main window's rules, without its widgets: the command-line parameters, the run-wide values
// set at creation, the creation steps (start log, automatic-upgrade entry and check, library
// folders), the first show (database, code lists, "AppTypeCode", the post-upgrade backup), the
// notice text, the web addresses and the closing steps.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "client/app/CodeLists.h"

struct AppContext;
class DataBackup;
class MainData;
class Registry;
class UpgradeCheck;

class MainWindowLogic {
 public:
  // `arguments` as the program received them, the program's own name first.
  MainWindowLogic(AppContext& context, MainData& data, UpgradeCheck& upgrade, DataBackup& backup,
                  QStringList arguments);

  // The first parameter, upper-cased, is "TEST" (failure-handling mode) or "UPGRADE" (first
  // start after an automatic upgrade).
  static bool testParameter(const QStringList& arguments);
  static bool upgradeParameter(const QStringList& arguments);

  bool failureHandling() const { return failureHandling_; }
  QString today() const { return today_; }  // "yyyymmdd", the start date
  int connectionType() const { return connectionType_; }
  // Connection type 0 (Internet): the entry "자동업그레이드설정" and the upgrade check at start.
  bool offersAutoUpgrade() const { return connectionType_ == 0; }
  bool checksUpgradeAtStart() const { return !failureHandling_ && connectionType_ == 0; }

  // "가온 보담 펌뱅킹 서비스[중앙회가온] [버전: 4.0.0.4]"
  static QString windowCaption();

  // Creation, after the window's parts exist: the start line in the monthly log, today, the
  // connection type. Then startUpgrade() and prepareLibrary() in this order.
  void created();
  // When the upgrade check runs at start: the installed versions are recorded and the check
  // runs. True when the upgrade program was started and the client must end at once.
  bool startUpgrade();
  // The library folders are made and the library settings written back.
  void prepareLibrary();

  // The first show: the database opened and upgraded, the code lists built, "AppTypeCode".
  void firstShow();
  // The code lists from the data module; after the institution settings or bank codes change.
  void refreshCodeLists();
  const CodeLists& codeLists() const { return codeLists_; }

  // The first start after an automatic upgrade: tells the user, backs the data up below
  // "AUTODB_BACKUP" without asking, then with the ordinary backup, and reopens the data.
  // `enableWindow` disables and enables the main window around it.
  void postUpgradeBackup(const std::function<void(bool enabled)>& enableWindow);

  // Unhandled failures: the error box and an error line in the monthly log.
  void reportUnhandled(const QString& text);

  // The closing steps: code lists freed, the end line in the log, the database closed.
  void closing();

  // In the library's USERINFO key, "AppTypeCode" becomes "KEX" when the key exists and the value
  // does not; any existing value stays. True when it was written.
  static bool ensureAppTypeCode(Registry& registry);

  // The notice ticker's text.
  QString noticeText() const;

  // The chosen start picture (picture folder + Firm.ini [Bmps] Main) and the message shown when
  // it cannot be read.
  QString picturePath() const;
  static QString pictureMessage(const QString& pictureName);

  // The operator's notice page: http://HOST:8050/popup/package/N/N.htm, lower-cased, N being the
  // application file name up to its first dot. HOST is Firm.ini [General] NoticeHost.
  static QUrl noticePageUrl(const QString& host, const QString& applicationName);
  QUrl noticePageUrl() const;
  // The bank's transfer-status page: http://HOST/link/VanFirm.jsp, HOST being Firm.ini
  // [General] TransferStatusHost.
  QUrl transferStatusUrl() const;

  static inline const QString kDefaultWebHost = QStringLiteral("127.0.0.1");

 private:
  AppContext& context_;
  MainData& data_;
  UpgradeCheck& upgrade_;
  DataBackup& backup_;
  QStringList arguments_;
  bool failureHandling_ = false;
  QString today_;
  int connectionType_ = -1;
  CodeLists codeLists_;
};
