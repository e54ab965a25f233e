/*
 * Reads UPREG.DAT into section, name and value changes, writes all of them in one
 * TesselApp::update call, logs each change with password values masked, and then deletes the file.
 * parseLine drops lines of other types, malformed lines, nested sections and the server-key
 * section before anything is written. finishUpgrade runs after a receive, and only when an upgrade
 * document or the UP999 script arrived. It applies the update when the server is trusted and
 * renames it aside otherwise, then creates the marker file and notifies the user.
 */
#include "library/mailbox/RegistryUpdate.h"

#include <QFile>
#include <vector>

#include "common/Cp949.h"
#include "library/config/FileNames.h"
#include "library/config/Notifier.h"
#include "library/config/ServerKeys.h"
#include "library/config/TesselApp.h"
#include "library/mailbox/ReceiveProcessing.h"

namespace mailbox {

namespace {

// integer selects Writer::integer instead of Writer::string for the value.
struct Change {
  bool integer = false;
  QString section, name, value;
};

// "S COMM/HOST-PORT0=7324": nothing for another type or a line that does not split.
std::optional<Change> parseLine(const QByteArray& raw) {
  QByteArray line = raw;
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  // The type character and the one character after it are skipped by mid(2). For example, "S
  // COMM/HOST-PORT0=7324" gives section "COMM", name "HOST-PORT0" and value "7324". The value is
  // not trimmed.
  if (line.size() < 2 || (line[0] != 'S' && line[0] != 'I')) return std::nullopt;
  const QString rest = cp949::decodeLossy(line.mid(2));
  const qsizetype slash = rest.indexOf(u'/');
  const qsizetype equals = rest.indexOf(u'=', slash + 1);
  // Rejects a line with no slash, a slash at position 0, no '=' after the slash, or an empty name,
  // as in "S A/=1".
  if (slash <= 0 || equals <= slash + 1) return std::nullopt;
  Change c;
  c.integer = line[0] == 'I';
  c.section = rest.left(slash).trimmed();
  c.name = rest.mid(slash + 1, equals - slash - 1).trimmed();
  c.value = rest.mid(equals + 1);
  // A section names one key directly below the library's own: never a path elsewhere, and never
  // the remembered server keys.
  if (c.section.isEmpty() || c.section.contains(u'\\') || c.name.isEmpty()) return std::nullopt;
  if (c.section.compare(tessel::kServerKeys, Qt::CaseInsensitive) == 0) return std::nullopt;
  return c;
}

int leadingInteger(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  qint64 n = 0;
  // Reads an optional sign, then digits up to the first non-digit. For example, " -12ab" gives
  // -12. The loop stops once n reaches 0x100000000.
  for (; i < t.size() && t[i].isDigit() && n < 0x100000000LL; ++i) n = n * 10 + t[i].digitValue();
  return static_cast<int>(negative ? -n : n);
}

}  // namespace

int applyRegistryUpdate(tessel::TesselApp& app, const QString& resultDir, tessel::Notifier& notifier) {
  const QString path = tessel::findFileIgnoringCase(resultDir, QStringLiteral("UPREG.DAT"));
  // A missing file counts as success: there is nothing to apply.
  if (path.isEmpty()) return 1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    notifier.notice(path + QStringLiteral(": 파일을 여는중 오류발생 "));
    return 0;
  }
  std::vector<Change> changes;
  for (;;) {
    // readLine(4096) returns at most 4095 bytes, so the rest of a longer line comes back as the
    // next line.
    const QByteArray line = file.readLine(4096);
    if (line.isEmpty()) break;
    if (std::optional<Change> c = parseLine(line)) changes.push_back(*c);
  }
  file.close();
  // All values in one write: a failure leaves the registry and the file as they were.
  const bool ok = app.update([&](tessel::TesselApp::Writer& w) {
    for (const Change& c : changes) {
      if (c.integer) w.integer(c.section, c.name, leadingInteger(c.value));
      else w.string(c.section, c.name, c.value);
    }
  });
  // The function returns before logging or deleting anything, so UPREG.DAT stays for another try.
  if (!ok) return 0;
  for (const Change& c : changes) {
    // A name containing PWD or PASSWORD, in any case, has its value logged as asterisks.
    const bool secret = c.name.contains(QStringLiteral("PWD"), Qt::CaseInsensitive) ||
                        c.name.contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive);
    notifier.log(QStringLiteral("설정 변경: %1/%2=%3").arg(c.section, c.name, secret ? QStringLiteral("********") : c.value));
  }
  const int written = static_cast<int>(changes.size());
  // The file is deleted only after the write succeeded. The number reported counts every parsed
  // change.
  QFile::remove(path);
  notifier.notice(QStringLiteral("레지스트리값 변경 성공 [%1개]\n").arg(written));
  return 1;
}

void finishUpgrade(const ReceiveFlags& flags, tessel::TesselApp& app, const QString& resultDir, tessel::Notifier& notifier,
                   bool trustedServer) {
  // A notice alone (flags.notice) leaves no marker and triggers no notice to the user.
  if (!flags.upgrade && !flags.upgradeScript) return;
  // The result of applyRegistryUpdate is not checked: the marker is written either way.
  if (flags.upgradeScript && trustedServer) applyRegistryUpdate(app, resultDir, notifier);
  if (flags.upgradeScript && !trustedServer) {
    const QString path = tessel::findFileIgnoringCase(resultDir, QStringLiteral("UPREG.DAT"));
    if (!path.isEmpty()) {
      const QString aside = tessel::fileInFolder(resultDir, kUntrustedRegistryUpdate);
      // Any earlier aside file is removed first, because QFile::rename does not overwrite an
      // existing target.
      QFile::remove(aside);
      QFile::rename(path, aside);
      notifier.notice(QStringLiteral("암호화 키를 처음 확인한 서버에서 받은 설정 변경은 적용하지 않습니다.\n"
                                     "설정 변경은 %1 파일로 보관했습니다. 고객센터에 문의하십시오.")
                          .arg(aside));
    }
  }
  // An empty marker file is created, or truncated if it already exists. The user is told only when
  // it could be opened.
  QFile marker(tessel::fileInFolder(resultDir, kUpgradeMarker));
  if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    marker.close();
    notifier.notice(QStringLiteral("업그레이드 파일이 수신되었습니다.\nFerrocall에서 업그레이드를 실행하십시요"));
  }
}

}  // namespace mailbox
