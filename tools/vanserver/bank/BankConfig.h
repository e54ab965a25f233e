#pragma once
// The bank behind the EDI server: its receiver IDs and, for each, which document it answers
// with which. DIR/bank.txt, one line each:
//
//   RECEIVER  KIND  OUTBOUND  INBOUND  [PARENT-ACCOUNT]
//
// KIND is deposit, withdrawal, apartment, consent or livestock (documents the customers send to
// RECEIVER under the name OUTBOUND, answered under the name INBOUND; livestock is the request to
// convert livestock-cooperative accounts), or cms, notes, bankbook (account data the bank sends
// on its own under INBOUND; OUTBOUND is "-"). The parent account is written
// into the S records of the transfer results. '#' starts a comment line. The file is read at
// every delivery, so an edit takes effect without a restart; when it is missing the server
// writes the demo bank, which matches the institution of `fbtarn-cli demo seed`.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace van::bank {

enum class Kind { Deposit, Withdrawal, Apartment, Consent, Livestock, Cms, Notes, Bankbook };

// "deposit", ... and back; nothing for an unknown word.
QByteArray kindWord(Kind kind);
std::optional<Kind> kindOfWord(const QByteArray& word);
// Documents the customers send (and the bank answers).
bool isOutbound(Kind kind);

struct Route {
  QByteArray receiver;  // normalised ID, at most 7 characters (the width of an envelope receiver)
  Kind kind = Kind::Deposit;
  QByteArray outbound;  // upper case; empty for account data
  QByteArray inbound;   // upper case
  QByteArray parentAccount;
};

class BankConfig {
 public:
  // The file's routes; nothing with the reason when a line cannot be read.
  static std::optional<BankConfig> read(const QString& path, QString* error);
  // Writes the demo bank when the file is missing, or when it is an earlier demo bank as it was
  // written (it gains the routes added since).
  static bool ensureFile(const QString& path, QString* error);
  static QByteArray demoText();
  static QByteArray earlierDemoText();

  const QList<Route>& routes() const { return routes_; }
  bool isBank(const QByteArray& receiver) const;
  // The route of a document `name` sent to `receiver` (names without regard to case).
  const Route* outboundRoute(const QByteArray& receiver, const QByteArray& name) const;
  // The first route of an account-data kind.
  const Route* firstOf(Kind kind) const;
  // The distinct receiver IDs, in order.
  QList<QByteArray> receivers() const;

 private:
  QList<Route> routes_;
};

// The demo bank's receiver and its documents (the same values as the demo institution of
// `fbtarn-cli demo seed`).
namespace demo {
inline constexpr char kReceiver[] = "GAONBNK";
inline constexpr char kParentAccount[] = "01100001234567";
}  // namespace demo

// Makes sure every bank receiver is a user of the server (otherwise nothing reaches it): a
// missing one is added to users.txt with a password nobody knows.
bool ensureBankUsers(const QString& usersPath, const BankConfig& config, QString* error);

}  // namespace van::bank
