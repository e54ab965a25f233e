#pragma once
// The main window's two menus and its picture buttons, as data: the full menu while no work
// screen is open, the work-screen menu while one is. The form builds its menu bar from these
// lists and sends every chosen entry back as a MenuItem.

#include <QList>
#include <QString>

// The screens that open inside the main window, at most one at a time.
enum class WorkScreenKind {
  DepositHeaders,       // 대량 입금
  WithdrawalHeaders,    // 대량 출금
  ApartmentHeaders,     // 아파트 뱅킹
  DepositTemplates,     // 대량 입금 그룹 관리
  WithdrawalTemplates,  // 대량 출금 그룹 관리
  ApartmentTemplates,   // 아파트 뱅킹 그룹 관리
  CollectionInquiry,    // picture button 4
  PassbookInquiry,      // picture button 5
  NotesInquiry,         // CMS 받을어음 (a menu entry only)
};

enum class Command {
  None,
  OpenScreen,  // argument: the WorkScreenKind
  CloseScreen,
  Exit,
  Send,
  Receive,
  SendReceive,
  ReReceive,
  SendResults,
  TransferStatus,
  ConsentRegister,
  BankCodes,
  CodeTable,  // argument: the table selector
  WithdrawalApplication,
  Backup,
  Restore,
  Reorganise,
  SendDatabase,
  SendFile,
  CommSettings,
  Institutions,
  PasswordSettings,
  ScreenSettings,
  OtherSettings,
  AutoUpgrade,
  PayrollConversion,
  MemoEditor,
  NoticeViewer,
  ConsentWorkbook,
  UsageInfo,
  About,
  LivestockToCentre,
  LivestockToAccounts,
};

struct MenuItem {
  QString caption;
  Command command = Command::None;
  int argument = 0;          // the WorkScreenKind of OpenScreen, the selector of CodeTable
  bool enabled = true;
  bool viewMode = false;     // the dialog opens for viewing only
  QString dialogCaption;     // the caption of the dialog the entry opens, where the menu sets it
  QString shortcut;          // portable key text ("Ctrl+F4")
  bool separator = false;
  QList<MenuItem> children;  // a top entry's entries, or a submenu's

  static MenuItem line() {
    MenuItem m;
    m.separator = true;
    return m;
  }
  bool isSubmenu() const { return !children.isEmpty(); }
};

// Commands that run the send/receive console; the notice text is recomputed after each.
bool runsConsole(Command command);

struct CodeTableEntry {
  QString caption;
  int selector;
  QString table;
};
// The code tables the code-table dialog edits, in menu order.
const QList<CodeTableEntry>& codeTableEntries();

namespace menu {
inline const QString kAutoUpgrade = QStringLiteral("자동업그레이드설정");
// What an entry says whose screen is not built yet: no entry does nothing without a word.
inline const QString kNotReady = QStringLiteral("준비 중인 기능입니다.");
// "출금이체 신청" of the work-screen menu: consents are applied for in the consent register,
// which opens only while no work screen is open.
inline const QString kApplicationHint =
    QStringLiteral("출금이체 신청은 작업 화면을 닫은 뒤 [코드설정]의 [출금동의 등록/해지]에서 합니다.");

// The full menu; with `autoUpgrade` the entry "자동업그레이드설정" ends "환경설정".
QList<MenuItem> fullMenu(bool autoUpgrade);
// The work-screen menu.
QList<MenuItem> workScreenMenu();

// Top entries, then entries as "caption" or "-" for a line, submenus as "caption ▸ entry";
// a disabled entry is marked with a leading '!'. For checks and logs.
QStringList describe(const QList<MenuItem>& menu);
}  // namespace menu

struct PictureButtonEntry {
  int number;  // 1..7
  QString toolTip;
  QString caption;  // the short text drawn on the picture
  MenuItem action;
};
const QList<PictureButtonEntry>& pictureButtons();
