#pragma once
// A line edit of a form bound to its screen logic: every edit goes through the logic's setter,
// and the edit shows what the logic kept. What the field refuses vanishes as it is typed; the
// cursor stays where the user was.

#include <QString>
#include <functional>

class QLineEdit;

// `take(typed)` returns what the field keeps; `after` (optional) runs after every edit.
void bindToLogic(QLineEdit* edit, std::function<QString(const QString& typed)> take, std::function<void()> after = {});
