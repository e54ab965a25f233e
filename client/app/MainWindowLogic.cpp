/*
 * Holds the main window's start, first-show and closing steps over an AppContext and three service
 * interfaces, so the window only has to call them in order. The constructor fixes failure-handling
 * mode from the arguments and copies it into the context. created() then sets today and the
 * connection type, which checksUpgradeAtStart() reads, so startUpgrade() must follow it.
 * postUpgradeBackup() closes the database for the backup and leaves reopening it, and re-enabling
 * the window, to a scope guard.
 */
#include "client/app/MainWindowLogic.h"

#include <QDir>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/EdiConfig.h"
#include "client/app/LibraryFolders.h"
#include "client/app/MainServices.h"
#include "client/app/NoticeText.h"
#include "client/app/UpgradeSettings.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "platform/registry/Registry.h"

namespace {

// Index 0 is the program's own name, so the parameter is index 1. Upper-casing lets 'test' or
// 'Upgrade' match; with no parameter the result is empty and neither check matches.
QString firstParameter(const QStringList& arguments) {
  return arguments.size() > 1 ? arguments.at(1).toUpper() : QString();
}

// A blank or whitespace-only Firm.ini value falls back to kDefaultWebHost.
QString webHost(const FirmSettings& firm, const QString& key) {
  const QString host = firm.ini().readString(QStringLiteral("General"), key).trimmed();
  return host.isEmpty() ? MainWindowLogic::kDefaultWebHost : host;
}

// Re-enables the window and reopens the tables however the backup ends.
struct ReopenAfterBackup {
  Messages& messages;
  MainData& data;
  const std::function<void(bool)>& enableWindow;
  // Runs when the block in postUpgradeBackup ends, also when a backup call throws, so the tables
  // are reopened and the window enabled on every way out. It holds enableWindow by reference,
  // which stays valid because the guard lives inside that call.
  ~ReopenAfterBackup() {
    messages.showWait(QStringLiteral("자료를 열고 있습니다."));
    data.openAllTables();
    messages.closeWait();
    enableWindow(true);
  }
};

}  // namespace

MainWindowLogic::MainWindowLogic(AppContext& context, MainData& data, UpgradeCheck& upgrade, DataBackup& backup,
                                 QStringList arguments)
    : context_(context), data_(data), upgrade_(upgrade), backup_(backup), arguments_(std::move(arguments)) {
  // Set before created(), so the context carries the mode from construction on.
  failureHandling_ = testParameter(arguments_);
  context_.failureHandling = failureHandling_;
}

bool MainWindowLogic::testParameter(const QStringList& arguments) {
  return firstParameter(arguments) == QStringLiteral("TEST");
}

bool MainWindowLogic::upgradeParameter(const QStringList& arguments) {
  return firstParameter(arguments) == QStringLiteral("UPGRADE");
}

QString MainWindowLogic::windowCaption() {
  return app::kTitle + QStringLiteral(" [버전: ") + app::kVersion + QStringLiteral("]");
}

void MainWindowLogic::created() {
  context_.log.log(app::kTitle + QStringLiteral(" 시작"));
  // Read once, so today() keeps the start date for the whole run, even past midnight.
  today_ = context_.clock.today().toString(QStringLiteral("yyyyMMdd"));
  connectionType_ = readConnectionType(context_.registry);
}

bool MainWindowLogic::startUpgrade() {
  if (!checksUpgradeAtStart()) return false;
  // The upgrade starter reads the cycle itself; reading it here keeps a damaged key reported.
  readUpgradeCycle(context_.registry);
  // app::kVersion goes into both version arguments before the check runs.
  recordInstalledVersions(context_.registry, context_.folders.program, app::kVersion, app::kVersion);
  return upgrade_.run();
}

void MainWindowLogic::prepareLibrary() {
  prepareLibraryFolders(context_.registry, context_.firm, context_.folders);
}

void MainWindowLogic::firstShow() {
  // The result is not checked: the code lists are built either way, and with NoMainData every list
  // comes back empty.
  data_.openAndUpgrade();
  refreshCodeLists();
  ensureAppTypeCode(context_.registry);
}

void MainWindowLogic::refreshCodeLists() { codeLists_.refresh(data_); }

void MainWindowLogic::postUpgradeBackup(const std::function<void(bool enabled)>& enableWindow) {
  Messages& messages = context_.messages;
  messages.box(QStringLiteral(" 자동 업그레이드 후 첫 실행입니다.\r\n\r\n 데이타 손실 방지를 위해 현재 자료를 백업 합니다."),
               QStringLiteral("자료 백업"), MsgIcon::Information, MsgButton::Ok, MsgButton::Ok);
  // Disabled before the connection closes; only the guard's destructor enables the window again.
  enableWindow(false);
  bool done = false;
  {
    ReopenAfterBackup reopen{messages, data_, enableWindow};
    data_.closeConnection();
    // Each run gets program folder + 'AUTODB_BACKUP/' + a 'yyyyMMddHHmmss' folder + '/', so
    // backups made in different seconds land in different folders.
    const QString root = context_.folders.program + QStringLiteral("AUTODB_BACKUP/");
    QDir().mkpath(root);
    const QString folder = root + context_.clock.now().toString(QStringLiteral("yyyyMMddHHmmss")) + u'/';
    QDir().mkpath(folder);
    backup_.backupInto(folder);
    // `done` comes from the interactive backup alone.
    done = backup_.interactiveBackup();
  }
  // Shown after the block has closed, so the tables are already reopened when the user reads it.
  if (done) messages.information(QStringLiteral("자료 받기가 완료되었습니다."));
}

void MainWindowLogic::reportUnhandled(const QString& text) {
  context_.messages.error(text);
  context_.log.log(text, true);
}

void MainWindowLogic::closing() {
  // The code lists are cleared first, before the connection they were built from closes.
  codeLists_.clear();
  context_.log.log(app::kTitle + QStringLiteral(" 종료"));
  data_.closeConnection();
}

bool MainWindowLogic::ensureAppTypeCode(Registry& registry) {
  bool written = false;
  // Returning false from the callback leaves the registry unchanged. `written` records whether
  // this call set the value, so the result is true only when the update saved and the value was
  // new.
  const bool saved = registry.update([&](RegistryData& data) {
    if (!data.keyExists(app::kUserInfoKey)) return false;
    const RegKey* key = data.findKey(app::kUserInfoKey);
    if (key && key->find(QStringLiteral("AppTypeCode"))) return false;
    data.setValue(app::kUserInfoKey, QStringLiteral("AppTypeCode"), RegValue::string(QStringLiteral("KEX")));
    written = true;
    return true;
  });
  return saved && written;
}

QString MainWindowLogic::noticeText() const { return notice::noticeText(context_.folders.program, context_.firm); }

QString MainWindowLogic::picturePath() const { return context_.folders.pictures + context_.firm.pictureName(); }

QString MainWindowLogic::pictureMessage(const QString& pictureName) {
  return QStringLiteral("초기화면의 그림파일 \"%1\"을 읽을 수 없습니다.").arg(pictureName);
}

QUrl MainWindowLogic::noticePageUrl(const QString& host, const QString& applicationName) {
  const QString name = applicationName.section(u'.', 0, 0);
  const QString address = QStringLiteral("http://%1:8050/popup/package/%2/%2.htm").arg(host, name);
  return QUrl(address.toLower());
}

QUrl MainWindowLogic::noticePageUrl() const {
  return noticePageUrl(webHost(context_.firm, QStringLiteral("NoticeHost")), app::kApplicationName);
}

QUrl MainWindowLogic::transferStatusUrl() const {
  // Unlike the notice page, this address gets no port and keeps its case.
  return QUrl(QStringLiteral("http://%1/link/VanFirm.jsp").arg(webHost(context_.firm, QStringLiteral("TransferStatusHost"))));
}
