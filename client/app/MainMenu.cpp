/*
 * Builds the main window's menus and picture buttons as plain MenuItem trees. Small local builders
 * set caption, command and argument, and fullMenu and workScreenMenu assemble six top entries each
 * from shared entry lists, so both menus keep the same order. workScreenMenu runs some of those
 * lists through disabled(), so screen-opening and data entries show greyed while a work screen is
 * open. codeEntries draws its rows from codeTableEntries(), the table the code-table dialog also
 * uses. describe flattens any tree into text lines.
 */
#include "client/app/MainMenu.h"

namespace {

// Every entry starts from a default MenuItem, so enabled is true, separator is false, and
// dialogCaption, shortcut and children stay empty unless a later builder sets them.
MenuItem item(const QString& caption, Command command, int argument = 0) {
  MenuItem m;
  m.caption = caption;
  m.command = command;
  m.argument = argument;
  return m;
}

// The screen kind travels as the integer argument of OpenScreen, so whoever handles the command
// must cast it back to WorkScreenKind.
MenuItem screen(const QString& caption, WorkScreenKind kind) {
  return item(caption, Command::OpenScreen, static_cast<int>(kind));
}

// Works on a copy and clears enabled on it and, recursively, on every child, so no entry of a
// disabled submenu stays enabled. Separators are marked as well; describe prints a line as '-'
// whatever its state.
MenuItem disabled(MenuItem m) {
  m.enabled = false;
  for (MenuItem& child : m.children) child = disabled(child);
  return m;
}

// A top entry carries Command::None and only its children carry commands; isSubmenu() holds once
// the list is non-empty.
MenuItem top(const QString& caption, QList<MenuItem> children) {
  MenuItem m = item(caption, Command::None);
  m.children = std::move(children);
  return m;
}

// Entries not passed through here keep an empty dialogCaption and viewMode false.
MenuItem withDialog(MenuItem m, const QString& dialogCaption, bool view) {
  m.dialogCaption = dialogCaption;
  m.viewMode = view;
  return m;
}

// Shared by fullMenu (as is) and workScreenMenu (each entry disabled), so both menus list the
// screens in the same order.
QList<MenuItem> screenEntries() {
  return {screen(QStringLiteral("대량 입금"), WorkScreenKind::DepositHeaders),
          screen(QStringLiteral("대량 출금"), WorkScreenKind::WithdrawalHeaders),
          screen(QStringLiteral("아파트 뱅킹"), WorkScreenKind::ApartmentHeaders),
          MenuItem::line(),
          screen(QStringLiteral("대량 입금 그룹 관리"), WorkScreenKind::DepositTemplates),
          screen(QStringLiteral("대량 출금 그룹 관리"), WorkScreenKind::WithdrawalTemplates),
          screen(QStringLiteral("아파트 뱅킹 그룹 관리"), WorkScreenKind::ApartmentTemplates),
          MenuItem::line(),
          // The received account data; collections and passbooks also have their picture buttons.
          screen(QStringLiteral("CMS 자금수납 조회"), WorkScreenKind::CollectionInquiry),
          screen(QStringLiteral("CMS 받을어음 조회"), WorkScreenKind::NotesInquiry),
          screen(QStringLiteral("통장 거래내역 조회"), WorkScreenKind::PassbookInquiry)};
}

// Bank codes and the code tables; `view` opens them for viewing with the caption + " 보기",
// otherwise for editing with the caption + " 설정".
QList<MenuItem> codeEntries(bool view) {
  // Both the dialog caption and viewMode follow `view`, so the read-only listing in the
  // work-screen menu and the editable one in the full menu differ only in these two fields.
  const QString suffix = view ? QStringLiteral(" 보기") : QStringLiteral(" 설정");
  QList<MenuItem> out;
  const QString bank = QStringLiteral("은행 코드");
  out << withDialog(item(bank, Command::BankCodes), bank + suffix, view) << MenuItem::line();
  // Lines between the groups: bulk transfers, collections, notes, cheques, passbooks.
  const QList<int> lineBefore{5, 7, 9, 10};
  // Traced over codeTableEntries(): selectors 19, 20, 15, 21 and 16 follow the bank-code line
  // directly. A line then comes before 5 (5, 6), before 7 (7, 8), before 9 (9 alone) and before 10
  // (10, 11).
  for (const CodeTableEntry& e : codeTableEntries()) {
    if (lineBefore.contains(e.selector)) out << MenuItem::line();
    // The table's selector becomes the CodeTable argument, so the dialog can pick the table by
    // that number.
    out << withDialog(item(e.caption, Command::CodeTable, e.selector), e.caption + suffix, view);
  }
  return out;
}

// The sending entries form a submenu; workScreenMenu gets this whole list back disabled, submenu
// children included.
QList<MenuItem> dataEntries() {
  MenuItem support = top(QStringLiteral("통합Orin텔레콤으로 자료송신"),
                         {item(QStringLiteral("DB 자료 보내기"), Command::SendDatabase),
                          item(QStringLiteral("파일 보내기"), Command::SendFile)});
  return {item(QStringLiteral("자료받기 (PC로 저장.백업)"), Command::Backup),
          item(QStringLiteral("자료복구 (불러오기)"), Command::Restore),
          item(QStringLiteral("자료 재정리"), Command::Reorganise), MenuItem::line(), support};
}

QList<MenuItem> settingsPages() {
  return {item(QStringLiteral("S/W 비밀번호 설정"), Command::PasswordSettings),
          item(QStringLiteral("화면 설정"), Command::ScreenSettings),
          item(QStringLiteral("기타 설정"), Command::OtherSettings)};
}

// Entries used by both menus; each call builds a fresh item, so disabling one menu's copy leaves
// the other menu's copy unchanged.
MenuItem transferStatus() { return item(QStringLiteral("이체상황조회"), Command::TransferStatus); }
MenuItem sendResults() { return item(QStringLiteral("송신 결과 조회"), Command::SendResults); }
MenuItem consentRegister() { return item(QStringLiteral("출금동의 등록/해지"), Command::ConsentRegister); }
MenuItem payroll() { return item(QStringLiteral("공무원 급여 자료 변환"), Command::PayrollConversion); }
MenuItem memo() { return item(QStringLiteral("메모 화일 편집"), Command::MemoEditor); }
MenuItem notice() { return item(QStringLiteral("공지 사항 보기"), Command::NoticeViewer); }
MenuItem about() { return item(QStringLiteral("가온 보담 펌뱅킹은..."), Command::About); }
MenuItem commSettings() { return item(QStringLiteral("통신 환경 설정"), Command::CommSettings); }

}  // namespace

// Exactly the four transfer commands; SendResults and TransferStatus are not among them.
bool runsConsole(Command command) {
  return command == Command::Send || command == Command::Receive || command == Command::SendReceive ||
         command == Command::ReReceive;
}

// Built on the first call as a function-local static and returned by reference, so every caller
// shares one list, and its order sets the order of the code menu.
const QList<CodeTableEntry>& codeTableEntries() {
  static const QList<CodeTableEntry> entries{
      {QStringLiteral("대량입금 자금구분 코드"), 19, QStringLiteral("CodeV")},
      {QStringLiteral("대량출금(아파트뱅킹) 자금구분 코드"), 20, QStringLiteral("CodeT")},
      {QStringLiteral("대량입.출금 화일구분 코드"), 15, QStringLiteral("CodeO")},
      {QStringLiteral("처리결과 이체여부 코드"), 21, QStringLiteral("CodeS")},
      {QStringLiteral("대량입.출금 처리결과 코드"), 16, QStringLiteral("CodeP")},
      {QStringLiteral("자금수납 거래구분 코드"), 5, QStringLiteral("CodeE")},
      {QStringLiteral("자금수납 취소구분 코드"), 6, QStringLiteral("CodeF")},
      {QStringLiteral("받을어음 거래구분 코드"), 7, QStringLiteral("CodeG")},
      {QStringLiteral("받을어음 취소구분 코드"), 8, QStringLiteral("CodeH")},
      {QStringLiteral("타점권내역 코드"), 9, QStringLiteral("CodeI")},
      {QStringLiteral("통장거래구분 코드"), 10, QStringLiteral("CodeJ")},
      {QStringLiteral("통장마감 거래구분 코드"), 11, QStringLiteral("CodeK")},
  };
  return entries;
}

namespace menu {

// Six top entries in the same order as workScreenMenu's; the third is captioned differently there.
QList<MenuItem> fullMenu(bool autoUpgrade) {
  QList<MenuItem> work = screenEntries();
  work << MenuItem::line() << item(QStringLiteral("종료"), Command::Exit);

  QList<MenuItem> transfer{item(QStringLiteral("송신"), Command::Send),
                           item(QStringLiteral("수신"), Command::Receive),
                           item(QStringLiteral("송수신"), Command::SendReceive),
                           item(QStringLiteral("문서 선택수신 (재수신)"), Command::ReReceive),
                           MenuItem::line(),
                           sendResults(),
                           transferStatus()};

  QList<MenuItem> codes{consentRegister(), MenuItem::line()};
  // The editable code tables, each with a ' 설정' dialog caption.
  codes << codeEntries(false);

  const QString institutions = QStringLiteral("이용자설정 (이용기관)");
  // Here the institution dialog caption equals the entry caption and opens for editing; the
  // work-screen menu appends ' 보기' and opens it in view mode.
  QList<MenuItem> settings{commSettings(), withDialog(item(institutions, Command::Institutions), institutions, false),
                           MenuItem::line()};
  settings << settingsPages();
  // Only with `autoUpgrade` do a line and the upgrade entry end this list; otherwise it ends with
  // the settings pages.
  if (autoUpgrade) settings << MenuItem::line() << item(kAutoUpgrade, Command::AutoUpgrade);

  QList<MenuItem> other{payroll(),
                        memo(),
                        notice(),
                        item(QStringLiteral("출금동의신청(예:엑셀파일)"), Command::ConsentWorkbook),
                        item(QStringLiteral("사용 환경 정보"), Command::UsageInfo),
                        MenuItem::line(),
                        about()};

  return {top(QStringLiteral("업무"), work),         top(QStringLiteral("자료전송"), transfer),
          top(QStringLiteral("코드설정"), codes),    top(QStringLiteral("자료관리"), dataEntries()),
          top(QStringLiteral("환경설정"), settings), top(QStringLiteral("기타"), other)};
}

// Used while a work screen is open. The screen and data entries and the four transfer commands are
// disabled, the code tables and institution settings open read-only, and CloseScreen is added.
QList<MenuItem> workScreenMenu() {
  QList<MenuItem> work;
  for (const MenuItem& m : screenEntries()) work << disabled(m);
  // In either menu, this is the only entry that carries a shortcut.
  MenuItem close = item(QStringLiteral("닫기"), Command::CloseScreen);
  close.shortcut = QStringLiteral("Ctrl+F4");
  work << MenuItem::line() << close;

  // Sending and receiving are disabled here, while the two inquiry entries below stay enabled.
  QList<MenuItem> transfer{disabled(item(QStringLiteral("송신"), Command::Send)),
                           disabled(item(QStringLiteral("수신"), Command::Receive)),
                           disabled(item(QStringLiteral("송수신"), Command::SendReceive)),
                           disabled(item(QStringLiteral("문서 선택 수신 (재수신)"), Command::ReReceive)),
                           MenuItem::line(),
                           sendResults(),
                           transferStatus()};

  QList<MenuItem> codes{disabled(consentRegister()), MenuItem::line()};
  codes << codeEntries(true);
  // This entry exists only in this menu, while the consent register at the top of this list is
  // disabled.
  codes << MenuItem::line() << item(QStringLiteral("출금이체 신청"), Command::WithdrawalApplication);

  QList<MenuItem> data;
  for (const MenuItem& m : dataEntries()) data << disabled(m);

  const QString institutions = QStringLiteral("이용자설정 (이용기관) 보기");
  QList<MenuItem> settings{commSettings(), withDialog(item(institutions, Command::Institutions), institutions, true),
                           MenuItem::line()};
  settings << settingsPages();

  QList<MenuItem> other{payroll(),
                        memo(),
                        notice(),
                        MenuItem::line(),
                        about(),
                        MenuItem::line(),
                        item(QStringLiteral("축협->가온전산실로"), Command::LivestockToCentre),
                        item(QStringLiteral("축협->가온계좌로 변환"), Command::LivestockToAccounts)};

  return {top(QStringLiteral("업무"), work),         top(QStringLiteral("자료전송"), transfer),
          top(QStringLiteral("코드보기"), codes),    top(QStringLiteral("자료관리"), data),
          top(QStringLiteral("환경설정"), settings), top(QStringLiteral("기타"), other)};
}

namespace {
// Walks the entries depth-first, so a submenu's entries follow its own line directly. The prefix
// grows by ' ▸ ' per level: a submenu S prints 'S' and its child C prints 'S ▸ C'. A disabled C
// prints '!S ▸ C', with the mark ahead of the whole prefix.
void describeInto(const QList<MenuItem>& items, const QString& prefix, QStringList& out) {
  for (const MenuItem& m : items) {
    if (m.separator) {
      out << prefix + QStringLiteral("-");
      continue;
    }
    out << (m.enabled ? QString() : QStringLiteral("!")) + prefix + m.caption;
    if (m.isSubmenu()) describeInto(m.children, prefix + m.caption + QStringLiteral(" ▸ "), out);
  }
}
}  // namespace

// Each top entry prints as its caption plus ':' (with '!' when disabled). Its children follow with
// an empty prefix, so their lines do not repeat the top caption.
QStringList describe(const QList<MenuItem>& menu) {
  QStringList out;
  for (const MenuItem& topEntry : menu) {
    out << (topEntry.enabled ? QString() : QStringLiteral("!")) + topEntry.caption + QStringLiteral(":");
    describeInto(topEntry.children, QString(), out);
  }
  return out;
}

}  // namespace menu

// Built once, like codeTableEntries(). Each action is an ordinary MenuItem carrying the same
// command and argument as the matching menu entry. Buttons 4 and 5 use captions without the menu's
// spaces, and no button sets a dialog caption.
const QList<PictureButtonEntry>& pictureButtons() {
  static const QList<PictureButtonEntry> buttons{
      {1, QStringLiteral("기업체 모계좌에서 거래대상자의 계좌로 일괄이체하는 서비스"), QStringLiteral("대량입금"),
       screen(QStringLiteral("대량 입금"), WorkScreenKind::DepositHeaders)},
      {2,
       QStringLiteral("대상자의 계좌에서 각종 수납대금을 출금하여\r\n기업체의 수납모계좌로 일괄 자동이체 처리하는 서비스"),
       QStringLiteral("대량출금"), screen(QStringLiteral("대량 출금"), WorkScreenKind::WithdrawalHeaders)},
      {3, QStringLiteral("아파트 주민계좌에서 출금하여 관리사무소\r\n수납계좌로 일괄 자동 이체 처리하는서비스"),
       QStringLiteral("아파트뱅킹"), screen(QStringLiteral("아파트 뱅킹"), WorkScreenKind::ApartmentHeaders)},
      {4,
       QStringLiteral("기업체의 집금계좌(CMS계좌)에 입금된 \r\n거래내역(입금자성명,  거래처코드, 주민번호, 금액등)을 "
                      "\r\n기업체 PC에 전송해주는 서비스"),
       QStringLiteral("CMS자금수납"), screen(QStringLiteral("CMS자금수납"), WorkScreenKind::CollectionInquiry)},
      {5, QStringLiteral("기업체가 지정한 통장(일반계좌)의 \r\n입출금 거래내역을 전송해주는 서비스"),
       QStringLiteral("통장거래내역"), screen(QStringLiteral("통장거래내역"), WorkScreenKind::PassbookInquiry)},
      {6, QStringLiteral("단위 업무별로 작성된 이체자료를\r\n은행에 송신하고 기존 송신자료의 결과를 수신"),
       QStringLiteral("송수신"), item(QStringLiteral("송수신"), Command::SendReceive)},
      {7, QStringLiteral("프로그램 종료"), QStringLiteral("종료"), item(QStringLiteral("종료"), Command::Exit)},
  };
  return buttons;
}
