/*
 * Runs the upgrade check against the upgrade library and turns its answer into what the user sees.
 * `LinkedUpgradeLibrary` passes the application code and login ID as CP949 bytes to the library's
 * entry points. `UpgradeService::check` shows install instructions for a result of 1 and a message
 * for most other codes. `upgradeJustInstalled` detects the first start of an installed version and
 * removes the update information so that it answers true only once.
 */
#include "client/maintenance/UpgradeService.h"

#include <QDir>
#include <QFile>

#include "common/Cp949.h"
#include "common/Messages.h"
#include "platform/upgrade/Tiber.h"
#include "platform/upgrade/VersionDocument.h"

namespace maintenance {

int LinkedUpgradeLibrary::startUpgrade(const QString& appCode, const QString& loginId, bool now) {
  // Login IDs are plain codes; one the code page cannot hold is passed empty (the library then
  // answers that the user is not known).
  const QByteArray code = cp949::encode(appCode).value_or(QByteArray());
  const QByteArray login = cp949::encode(loginId).value_or(QByteArray());
  // `now` selects the immediate entry point; otherwise the library's own cycle applies.
  return now ? StartUpgradeNow(code.constData(), login.constData()) : StartUpgrade(code.constData(), login.constData());
}

std::optional<QString> UpgradeService::resultMessage(int result) {
  switch (result) {
    case 1:
    // Both are silent; any code not listed falls to the generic unknown-error message.
    case 2: return std::nullopt;
    case 10: return QStringLiteral("사용자 정보가 맞지 않습니다.");
    case 11: return QStringLiteral("네트웍 장애에 의한 패킷 에러 발생.");
    case 12: return QStringLiteral("서버에 접속할수 없습니다.");
    case 13: return QStringLiteral("서버와의 통신이 중단되었습니다.");
    case 14: return QStringLiteral("소켓 버퍼 OverFlow.");
    case 15: return QStringLiteral("사용자가 업그레이드을 종료 하였습니다.");
    case 16: return QStringLiteral("업데이트 정보 파일을 생성하지 못하였습니다.");
    case 17: return QStringLiteral("업데이트 파일의 수가 맞지 않습니다.");
    default: return QStringLiteral("업그레이드 도중 알수 없는 오류가 발생하였습니다.");
  }
}

QString UpgradeService::installMessage(const QString& version, const QString& package) {
  return QStringLiteral(
             "새 버전(%1)의 프로그램이 준비되어 있습니다.\r\r"
             "고객지원센터에서 설치 파일 %2 을(를) 받아, 프로그램을 종료한 상태에서\r"
             "관리자 권한으로 다음과 같이 설치하여 주십시오.\r\r"
             "    sudo apt install ./%2\r\r"
             "설치 후 처음 실행할 때 현재 자료를 자동으로 백업합니다.\r"
             "지금 프로그램을 종료합니다.")
      .arg(version, package);
}

bool UpgradeService::check(const QString& loginId, bool now) {
  const int result = library_.startUpgrade(kAppCode, loginId, now);
  if (result == 1) {
    // The package to install comes from the update information the library left in the program
    // folder.
    const std::optional<upgrade::UpdateInfo> info = upgrade::readUpdateInfo(programFolder_, kAppCode);
    if (!info) return false;
    messages_.information(installMessage(info->version, info->package));
    return true;
  }
  // Shown without an icon, with one Ok button.
  if (const std::optional<QString> text = resultMessage(result)) messages_.box(*text, QString(), MsgIcon::None, MsgButton::Ok, MsgButton::Ok);
  return false;
}

bool upgradeJustInstalled(const QString& programFolder, const QString& runningVersion) {
  const std::optional<upgrade::UpdateInfo> info = upgrade::readUpdateInfo(programFolder, UpgradeService::kAppCode);
  // When `compareVersions` ranks the file's version above the running one, the upgrade is still
  // pending and nothing is removed.
  if (!info || upgrade::compareVersions(info->version, runningVersion) > 0) return false;
  // With the file removed, later starts answer false.
  QFile::remove(QDir(programFolder).absoluteFilePath(upgrade::kUpdateInfoFile));
  return true;
}

}  // namespace maintenance
