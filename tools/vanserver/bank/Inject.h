#pragma once
// vanserver inject KIND USER --data DIR [options]: puts one document into USER's mailbox as the
// bank (or the operator) would send it on its own, while the server runs or not (the mailboxes
// are locked across processes).
//
//   KIND cms       CMS fund receipts (78-byte lines)     from the bank's cms route in bank.txt
//        notes     CMS notes receivable (158-byte lines) from the bank's notes route
//        bankbook  bankbook history (198-byte lines)     from the bank's bankbook route
//        notice    a notice: document INFOR from UPGRADE
//
// Account data is generated (S, COUNT D lines, E) unless --file gives the body; a notice takes
// --text or --file.

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QTime>

namespace van::bank {

// The values of a generated account-data document.
struct AccountDocument {
  QByteArray institution = "90001";  // five characters
  QByteArray account = "01100001234567";
  QDate date;
  QTime time;
  int count = 3;
};

// The generated bodies: lines of 78, 158 or 198 bytes in CP949, each followed by CR LF.
QByteArray cmsDocument(const AccountDocument& d);
QByteArray notesDocument(const AccountDocument& d);
QByteArray bankbookDocument(const AccountDocument& d);

// Runs the command (the arguments after "inject"); the exit code.
int runInject(const QStringList& args);

inline constexpr char kInjectUsage[] =
    "vanserver inject cms|notes|bankbook|notice USER --data DIR [--from ID] [--name DOC]\n"
    "                 [--file PATH] [--text TEXT] [--institution CODE] [--account NO]\n"
    "                 [--date YYYYMMDD] [--count N]\n";

}  // namespace van::bank
