/*
 * Binds a line edit to a logic setter through textEdited, which fires only on user edits, so the
 * setText below does not run the binding again.
 */
#include "common/widgets/FieldBinding.h"

#include <QLineEdit>

void bindToLogic(QLineEdit* edit, std::function<QString(const QString& typed)> take, std::function<void()> after) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, take = std::move(take), after = std::move(after)](const QString& typed) {
    const QString kept = take(typed);
    if (kept != typed) {
      const int cursor = edit->cursorPosition() - static_cast<int>(typed.size() - kept.size());
      edit->setText(kept);
      edit->setCursorPosition(std::max(0, cursor));
    }
    if (after) after();
  });
}
