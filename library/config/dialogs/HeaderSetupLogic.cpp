/*
 * Edits a copy of the HEADERINFO registrations in memory. select, add and removeSelected change
 * the list, the selected row and the edit fields. Nothing reaches the store until accept writes
 * the whole list. add trims and cuts the fields before checking, so a stored row can differ from
 * what was typed.
 */
#include "library/config/dialogs/HeaderSetupLogic.h"

#include "library/config/TesselApp.h"
#include "library/config/dialogs/EnvSetupLogic.h"

namespace tessel {

HeaderSetupLogic::HeaderSetupLogic(TesselApp& app, Messages& messages)
    : app_(app), messages_(messages), rows_(readHeaderRegistrations(app)) {}

QString HeaderSetupLogic::line(const HeaderRegistration& r) {
  // Fixed columns: the file name padded or cut to 12, a type tag 8 characters wide including its
  // spaces, the document name padded or cut to 5, one space, then the receivers as stored.
  return r.fileName.left(12).leftJustified(12, u' ') + (r.binary ? QStringLiteral(" Binary ") : QStringLiteral(" Text   ")) +
         r.docName.left(5).leftJustified(5, u' ') + u' ' + r.receivers;
}

QStringList HeaderSetupLogic::lines() const {
  QStringList out;
  for (const HeaderRegistration& r : rows_) out << line(r);
  return out;
}

void HeaderSetupLogic::select(int row) {
  selected = row;
  // An out-of-range row still sets selected but leaves the fields as they were.
  if (row >= 0 && row < static_cast<int>(rows_.size())) fields = rows_[static_cast<std::size_t>(row)];
}

bool HeaderSetupLogic::add(Field* focus) {
  auto fail = [&](const QString& text, Field f) {
    messages_.information(text);
    if (focus) *focus = f;
    return false;
  };
  // Trimmed and cut before the checks, so whitespace-only input counts as empty, and a
  // 12-character file name is checked and stored as its first 10.
  const QString file = fields.fileName.trimmed().left(10);
  const QString doc = fields.docName.trimmed().left(5);
  const QString receivers = fields.receivers.trimmed();
  if (file.isEmpty()) return fail(QStringLiteral("파일명을 입력하십시요."), Field::FileName);
  if (doc.isEmpty()) return fail(QStringLiteral("문서명을 입력하십시요."), Field::DocName);
  if (receivers.isEmpty()) return fail(QStringLiteral("수신인을 입력하십시요."), Field::Receivers);
  for (const HeaderRegistration& r : rows_)
    if (r.fileName.compare(file, Qt::CaseInsensitive) == 0) return fail(QStringLiteral("자료가 중복됩니다."), Field::FileName);

  // "1234567;7654321;" splits into "1234567", "7654321" and "": both parts have 7 characters and
  // the last is empty, so 2 receivers. "1234567" alone leaves a non-empty last part and gets the
  // format message.
  const QStringList parts = receivers.split(u';');
  // Every part before the last ';' is one receiver; what follows the last ';' must be nothing.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i)
    if (parts[i].size() != 7) return fail(QStringLiteral("1개 수신자는 7자리 입니다."), Field::Receivers);
  if (!parts.back().isEmpty())
    return fail(QStringLiteral("1개 수신자는 7자리이며\n각 수신자는 [;]표시로 구분되어져야 합니다.[예:testID1;testID2;]"),
                Field::Receivers);
  // The part count less one is the receiver count.
  if (parts.size() - 1 > 999) return fail(QStringLiteral("수신자는 999개를 초과할수 없습니다."), Field::Receivers);

  // The new row keeps the trimmed, cut values and becomes the selection at the end of the list.
  rows_.push_back(HeaderRegistration{file, fields.binary, doc, receivers});
  selected = static_cast<int>(rows_.size()) - 1;
  if (focus) *focus = Field::None;
  return true;
}

bool HeaderSetupLogic::removeSelected() {
  if (selected < 0 || selected >= static_cast<int>(rows_.size())) {
    messages_.information(QStringLiteral("삭제할 자료를 선택하십시요!!"));
    return false;
  }
  rows_.erase(rows_.begin() + selected);
  // The selection is cleared, but the fields keep the removed row's values.
  selected = -1;
  return true;
}

bool HeaderSetupLogic::accept() { return settingsSaved(writeHeaderRegistrations(app_, rows_), app_, messages_); }

}  // namespace tessel
