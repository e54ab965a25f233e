// fbtarn-cli server-key show [HOST[:PORT]] | server-key accept HOST[:PORT]
//
// The EDI server keys the library remembers. show: one record per server, "host:port", the
// remembered fingerprint and, when the server offered a different key, that one. accept: the
// offered key becomes the remembered one (after the user checked its fingerprint with the server's
// administrator); one record per server accepted. Exit 1 when there is nothing to show or accept.

#include "cli/Cli.h"
#include "client/app/AppNames.h"
#include "library/config/ServerKeys.h"
#include "library/config/TesselApp.h"

namespace {

int runServerKey(CliContext& context, const QStringList& args) {
  if (args.isEmpty()) return context.usage(QString());
  const QString verb = args.first();
  if ((verb != QLatin1String("show") && verb != QLatin1String("accept")) || args.size() > 2)
    return context.usage(QStringLiteral("알 수 없는 인수입니다: %1").arg(args.join(u' ')));
  if (verb == QLatin1String("accept") && args.size() < 2) return context.usage(QStringLiteral("서버 주소를 입력하십시오."));
  const QString target = args.value(1);
  tessel::TesselApp library(context.registry(), app::kApplicationName);
  tessel::ServerKeys keys(library);
  const std::vector<tessel::ServerKeys::Entry> entries = keys.entries(target);

  if (verb == QLatin1String("show")) {
    if (entries.empty())
      return context.fail(target.isEmpty() ? QStringLiteral("저장된 서버 키가 없습니다.")
                                           : QStringLiteral("서버(%1)의 저장된 키가 없습니다.").arg(target));
    for (const tessel::ServerKeys::Entry& e : entries) context.record({e.server, e.pinned, e.offered});
    return kExitOk;
  }
  int accepted = 0;
  for (const tessel::ServerKeys::Entry& e : entries) {
    if (e.offered.isEmpty()) continue;
    if (!keys.accept(e.server)) return context.fail(QStringLiteral("서버(%1)의 새 키를 저장할 수 없습니다.").arg(e.server));
    context.record({e.server, e.offered});
    ++accepted;
  }
  if (accepted == 0) return context.fail(QStringLiteral("서버(%1)가 보낸 새 키가 없습니다.").arg(target));
  context.err << QStringLiteral("새 서버 키를 저장했습니다.") << '\n';
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("server-key", "server-key show [HOST[:PORT]] | server-key accept HOST[:PORT]",
                   "EDI 서버 키 보기, 바뀐 키 받아들이기", runServerKey);
