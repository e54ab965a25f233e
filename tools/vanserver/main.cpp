// vanserver: our EDI server. See README.md and `vanserver --help`.
#include "tools/vanserver/HelpDesk.h"
#include "tools/vanserver/Server.h"
#include "tools/vanserver/VersionService.h"
#include "tools/vanserver/bank/Bank.h"
#include "tools/vanserver/bank/Inject.h"
#include "tools/vanserver/modem/ModemHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

const char kHelp[] =
    "사용법: vanserver --data DIR --port N [--host 127.0.0.1] [옵션]\n"
    "        vanserver inject cms|notes|bankbook|notice USER --data DIR [옵션]\n"
    "\n"
    "EDI 서버: 키 교환, LOGIN, SEND_MSG*, RECEIVE_MSG*, GET_SENDRSLT, GET_RECEIVERSLT, LOGOUT 을\n"
    "처리합니다. 여러 고객이 동시에 접속할 수 있습니다.\n"
    "\n"
    "  --data DIR         자료 폴더 (없으면 만듭니다)\n"
    "                     DIR/users.txt   \"ID PASSWORD\" 한 줄에 한 사용자; 없으면 DEMO001 demo1234\n"
    "                     DIR/server.key  RSA-1024 서버키 (처음 시작할 때 만듭니다)\n"
    "                     DIR/mail/ID/    사용자별 우편함, DIR/sent/ID.log 배달기록\n"
    "                     DIR/vanserver.log 서버 기록\n"
    "                     DIR/bank.txt    은행의 수신자 ID 와 문서 (없으면 데모 은행을 씁니다)\n"
    "                     DIR/version/QK.txt 프로그램의 현재 버전 (없으면 만듭니다; GET_VERSION)\n"
    "                     DIR/mail/HELP005/ 고객지원센터 우편함 (FNZIP, FNTXT 지원 자료)\n"
    "  --port N           수신 포트 (0: 빈 포트를 골라 알려 줍니다)\n"
    "  --host ADDR        수신 주소 (기본 127.0.0.1)\n"
    "  --timeout SEC      이 시간 동안 말이 없는 고객은 끊습니다 (기본 120)\n"
    "  --max-file BYTES   받는 송신파일의 최대 크기 (기본 268435456)\n"
    "  --max-clients N    동시 접속 수 (기본 32)\n"
    "  --now YYYYMMDDhhmmss  모든 시각을 이 값으로 기록 (시험용)\n"
    "  --ack-delay MS     송신파일을 배달한 뒤 응답하기 전에 기다립니다 (시험용)\n"
    "  --verbose          서버 기록을 stderr 에도 씁니다\n"
    "  --modem DEVICE     이 단말 장치(socat 이 만든 pty 의 한 끝)에서 모뎀과 VAN 호스트 역할도 합니다\n"
    "  --modem-busy NUM   이 번호로 끝나는 번호에 걸면 통화중(BUSY)입니다 (여러 번 줄 수 있음)\n"
    "  --modem-fault KIND 시험용 장애: silent (모뎀 무응답), cut-upload, cut-download (전송중 회선 단절)\n"
    "  --help             이 도움말\n"
    "\n"
    "준비가 되면 표준출력에 \"vanserver listening on ADDR:PORT\" 한 줄을 씁니다.\n"
    "\n"
    "inject: 은행이 보내는 자료(cms 자금수납, notes 받을어음, bankbook 통장거래내역)나 공지(notice)를\n"
    "USER 의 우편함에 넣습니다. 옵션: --from ID --name DOC --file PATH --text TEXT\n"
    "--institution CODE --account NO --date YYYYMMDD --count N (README.md 참조)\n";

int usage(const char* message) {
  std::fprintf(stderr, "vanserver: %s\n%s", message, kHelp);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Writing to a peer that has gone away then fails with an error instead of killing the process
  // with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  van::ServerOptions o;
  van::modem::ModemOptions modem;
  bool havePort = false;
  const QStringList args = app.arguments().mid(1);
  // inject is recognised only as the first argument and takes all the rest, so none of the server
  // options below are parsed or required for it.
  if (!args.isEmpty() && args.front() == QLatin1String("inject")) return van::bank::runInject(args.mid(1));
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Help is honoured wherever it appears, but an error found in an earlier argument has already
    // returned exit code 2.
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == QLatin1String("--verbose")) {
      o.verbose = true;
      continue;
    }
    // Every option other than --help and --verbose takes a value; one given last, without a value,
    // is refused.
    if (i + 1 >= args.size()) return usage("값이 빠진 옵션");
    // The value is consumed here, so the loop's increment moves on to the next option name.
    const QString v = args[++i];
    bool ok = true;
    // Relative data folders are made absolute, so later paths do not depend on the working
    // directory.
    if (a == QLatin1String("--data")) o.dataDir = QDir(v).absolutePath();
    else if (a == QLatin1String("--port")) {
      o.port = v.toInt(&ok);
      // Port 0 is accepted; the listening line below then reports the port actually chosen.
      ok = ok && o.port >= 0 && o.port <= 65535;
      havePort = true;
    } else if (a == QLatin1String("--host")) o.host = v;
    else if (a == QLatin1String("--timeout")) ok = (o.idleSeconds = v.toInt(&ok)) > 0 && ok;
    else if (a == QLatin1String("--max-file")) ok = (o.maxFileBytes = v.toLongLong(&ok)) > 0 && ok;
    else if (a == QLatin1String("--max-clients")) ok = (o.maxClients = v.toInt(&ok)) > 0 && ok;
    else if (a == QLatin1String("--ack-delay")) ok = (o.ackDelayMs = v.toInt(&ok)) >= 0 && ok;
    else if (a == QLatin1String("--now")) {
      o.fixedNow = v;
      // --now must be exactly fourteen digits; its calendar value is not checked here.
      ok = QRegularExpression(QStringLiteral("^\\d{14}$")).match(v).hasMatch();
    } else if (a == QLatin1String("--modem")) modem.device = v;
    else if (a == QLatin1String("--modem-busy")) modem.busyNumbers << v;
    else if (a == QLatin1String("--modem-fault")) {
      modem.fault = v;
      ok = QStringList{QStringLiteral("silent"), QStringLiteral("cut-upload"), QStringLiteral("cut-download")}.contains(v);
    } else return usage("알 수 없는 옵션");
    if (!ok) return usage("옵션 값이 올바르지 않습니다");
  }
  // --data and --port are the two required options; havePort records whether --port was given,
  // since 0 is a valid value.
  if (o.dataDir.isEmpty() || !havePort) return usage("--data 와 --port 가 필요합니다");

  van::Server server(o);
  QString error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "vanserver: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  // The bank answers the documents addressed to its receivers.
  if (!van::bank::prepareBank(o.dataDir, &error)) {
    std::fprintf(stderr, "vanserver: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  // The help desk's mailbox takes the customers' support documents; the version document
  // answers the upgrade check.
  if (!van::prepareHelpDesk(o.dataDir, &error) ||
      !van::ensureVersionDocument(o.dataDir, QStringLiteral(VANSERVER_CLIENT_VERSION), &error)) {
    std::fprintf(stderr, "vanserver: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  // The bank observes every delivery and answers documents sent to its receivers. It lives on
  // main's stack, which lasts as long as serve().
  van::bank::Bank bank(van::bank::bankConfigPath(o.dataDir), server.context().delivery, server.context().log);
  server.context().delivery.addObserver(&bank);
  // The VAN host behind a serial line serves its callers on a thread of its own.
  std::unique_ptr<van::modem::ModemHost> modemHost;
  if (!modem.device.isEmpty()) {
    // The modem host drops silent callers after the same idle time as network clients.
    modem.idleSeconds = o.idleSeconds;
    modemHost = std::make_unique<van::modem::ModemHost>(modem, server.context());
    if (!modemHost->open(&error)) {
      std::fprintf(stderr, "vanserver: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    // The detached thread uses the raw pointer; modemHost keeps the host alive until main returns
    // after serve().
    std::thread([host = modemHost.get()] { host->run(); }).detach();
  }
  // This line is the readiness signal. Flushing makes it reach a pipe at once rather than when the
  // buffer fills.
  std::printf("vanserver listening on %s:%d\n", o.host.toLocal8Bit().constData(), server.port());
  std::fflush(stdout);
  server.serve();
  return 0;
}
