/*
 * Parses and writes bank.txt. Each line that is not blank or a comment becomes a Route. read stops
 * at the first bad line and names its file and line number. The kKinds table maps each Kind to its
 * word in both directions. ensureFile writes the demo text when the file is missing, or replaces a
 * file that is byte for byte the earlier demo. isBank and outboundRoute pass the receiver through
 * normalId, as read does, so look-ups match regardless of case.
 */
#include "tools/vanserver/bank/BankConfig.h"

#include "tools/vanserver/Users.h"

#include <QFile>
#include <QSaveFile>

namespace van::bank {
namespace {

struct KindName {
  Kind kind;
  const char* word;
};
// kindWord and kindOfWord both read this one table; a Kind absent from it has no word and cannot
// be written in the file.
constexpr KindName kKinds[] = {{Kind::Deposit, "deposit"}, {Kind::Withdrawal, "withdrawal"}, {Kind::Apartment, "apartment"},
                               {Kind::Consent, "consent"}, {Kind::Livestock, "livestock"},   {Kind::Cms, "cms"},
                               {Kind::Notes, "notes"},     {Kind::Bankbook, "bankbook"}};

QList<QByteArray> words(const QByteArray& line) {
  QList<QByteArray> out;
  // simplified turns tabs and runs of blanks into single spaces, so "GAONBNK  deposit\tTO110"
  // splits into three words.
  for (const QByteArray& w : line.simplified().split(' '))
    if (!w.isEmpty()) out << w;
  return out;
}

// A document name as envelope headers carry it: 1 to 6 printable ASCII characters.
bool soundName(const QByteArray& name) {
  // Only characters from '!' to '~' pass; a blank, a control character or a byte outside ASCII
  // fails one of the two tests, whichever way char is signed.
  if (name.isEmpty() || name.size() > 6) return false;
  for (char c : name)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace

QByteArray kindWord(Kind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.word;
  return {};
}

std::optional<Kind> kindOfWord(const QByteArray& word) {
  for (const KindName& k : kKinds)
    if (word.toLower() == k.word) return k.kind;
  return std::nullopt;
}

bool isOutbound(Kind kind) {
  // These are the five kinds customers send; cms, notes and bankbook are account data the bank
  // sends on its own.
  return kind == Kind::Deposit || kind == Kind::Withdrawal || kind == Kind::Apartment || kind == Kind::Consent ||
         kind == Kind::Livestock;
}

QByteArray BankConfig::demoText() {
  // The demo institution of `fbtarn-cli demo seed` sends every kind to one receiver.
  return QByteArray(
             "# 가온 은행: 은행이 받는 문서와 답하는 문서 (한 줄에 하나)\n"
             "#   수신자ID  업무  보내는문서  답하는문서  [모계좌]\n"
             "# 업무: deposit 대량입금, withdrawal 대량출금, apartment 아파트뱅킹, consent 출금동의신청,\n"
             "#       livestock 축협계좌 변환 요청,\n"
             "#       cms 자금수납, notes 받을어음, bankbook 통장거래내역 (보내는문서 \"-\": inject 로 보냅니다)\n") +
         demo::kReceiver + " deposit    TO110 TI110 " + demo::kParentAccount + "\n" + demo::kReceiver +
         " withdrawal TO210 TI210 " + demo::kParentAccount + "\n" + demo::kReceiver + " apartment  AP110 AI110 " +
         demo::kParentAccount + "\n" + demo::kReceiver + " consent    RG110 RI110\n" + demo::kReceiver +
         " livestock  CONVRQ CONVRT\n" + demo::kReceiver +
         " cms        -     HY110\n" + demo::kReceiver + " notes      -     HY210\n" + demo::kReceiver +
         " bankbook   -     HY310\n";
}

// The demo bank as servers wrote it before it answered livestock-conversion requests.
QByteArray BankConfig::earlierDemoText() {
  // The result matches only a file whose content is demoText without the livestock comment line
  // and the livestock route line.
  QByteArray text = demoText();
  text.replace("#       livestock 축협계좌 변환 요청,\n", "");
  text.replace(QByteArray(demo::kReceiver) + " livestock  CONVRQ CONVRT\n", "");
  return text;
}

bool BankConfig::ensureFile(const QString& path, QString* error) {
  if (QFile::exists(path)) {
    // An earlier demo bank nobody changed becomes today's; any other file is the operator's.
    QFile existing(path);
    // A file that cannot be opened, is over 4096 bytes, or differs in any byte from the earlier
    // demo is kept as the operator's; only an exact earlier demo falls through to be overwritten.
    if (!existing.open(QIODevice::ReadOnly) || existing.size() > 4096 || existing.readAll() != earlierDemoText()) return true;
  }
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(demoText());
    if (f.commit()) return true;
  }
  *error = QStringLiteral("%1: cannot write the bank file").arg(path);
  return false;
}

std::optional<BankConfig> BankConfig::read(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1: cannot read the bank file").arg(path);
    return std::nullopt;
  }
  BankConfig config;
  int number = 0;
  while (!f.atEnd()) {
    // Blank and comment lines are counted too, so the number in an error is the line an editor
    // shows.
    ++number;
    const QByteArray line = f.readLine(4096).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QList<QByteArray> w = words(line);
    auto bad = [&](const char* why) {
      *error = QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(QString::fromLatin1(why));
      return std::nullopt;
    };
    // For example, "GAONBNK cms - HY110" has four words; a fifth word, the parent account, is
    // optional.
    if (w.size() < 4 || w.size() > 5) return bad("expected RECEIVER KIND OUTBOUND INBOUND [PARENT-ACCOUNT]");
    Route r;
    r.receiver = normalId(w[0]);
    // normalId allows up to 10 characters, but a receiver ID here is capped at 7.
    if (r.receiver.isEmpty() || r.receiver.size() > 7) return bad("a receiver ID has 1 to 7 of A-Z 0-9 _ -");
    const std::optional<Kind> kind = kindOfWord(w[1]);
    if (!kind) return bad("unknown kind");
    r.kind = *kind;
    if (isOutbound(r.kind)) {
      if (!soundName(w[2])) return bad("an outbound document name has 1 to 6 characters");
      r.outbound = w[2].toUpper();
    } else if (w[2] != "-") {
      return bad("account data is not answered: its outbound name is \"-\"");
    }
    if (!soundName(w[3])) return bad("an inbound document name has 1 to 6 characters");
    r.inbound = w[3].toUpper();
    if (w.size() == 5) {
      if (w[4].size() > 16) return bad("a parent account has at most 16 characters");
      r.parentAccount = w[4];
    }
    // A repeated receiver and outbound name is refused even under a different kind. Account-data
    // routes skip this check, since they have no outbound name; a repeated account-data kind is
    // accepted, and firstOf returns the earlier one.
    if (r.kind != Kind::Cms && r.kind != Kind::Notes && r.kind != Kind::Bankbook &&
        config.outboundRoute(r.receiver, r.outbound))
      return bad("the document is listed twice for this receiver");
    config.routes_ << r;
  }
  return config;
}

bool BankConfig::isBank(const QByteArray& receiver) const {
  const QByteArray id = normalId(receiver);
  for (const Route& r : routes_)
    if (r.receiver == id) return true;
  return false;
}

const Route* BankConfig::outboundRoute(const QByteArray& receiver, const QByteArray& name) const {
  const QByteArray id = normalId(receiver);
  const QByteArray upper = name.trimmed().toUpper();
  for (const Route& r : routes_)
    if (r.receiver == id && isOutbound(r.kind) && r.outbound == upper) return &r;
  return nullptr;
}

const Route* BankConfig::firstOf(Kind kind) const {
  for (const Route& r : routes_)
    if (r.kind == kind) return &r;
  return nullptr;
}

QList<QByteArray> BankConfig::receivers() const {
  QList<QByteArray> out;
  for (const Route& r : routes_)
    if (!out.contains(r.receiver)) out << r.receiver;
  return out;
}

bool ensureBankUsers(const QString& usersPath, const BankConfig& config, QString* error) {
  // The comment text becomes the '#' line written above the added receivers.
  return Users(usersPath).addReceivers(config.receivers(), "the bank (bank.txt); nobody logs in as the bank", error);
}

}  // namespace van::bank
