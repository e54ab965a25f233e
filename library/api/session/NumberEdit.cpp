/*
 * A spin box that accepts, by typing, any value its digit count allows, while its arrows step only
 * between low and high.
 */
#include "library/api/session/NumberEdit.h"

#include <QLineEdit>
#include <algorithm>

NumberEdit::NumberEdit(int digits, int low, int high, const QString& name, QWidget* parent)
    : QSpinBox(parent), low_(low), high_(high) {
  setObjectName(name);
  int largest = 9;
  // Example: 2 digits give 99, so 0 to 99 can be typed.
  for (int i = 1; i < digits; ++i) largest = largest * 10 + 9;
  setRange(0, largest);
  lineEdit()->setMaxLength(digits);
  setAlignment(Qt::AlignRight);
  const int digitWidth = fontMetrics().horizontalAdvance(QString(digits, u'0'));
  setFixedWidth(digitWidth + 34);
}

// Example: low 0, high 23, typed 30; up gives clamp(31, 0, 23) = 23.
void NumberEdit::stepBy(int steps) { setValue(std::clamp(value() + steps, low_, high_)); }

QAbstractSpinBox::StepEnabled NumberEdit::stepEnabled() const {
  StepEnabled e = StepNone;
  if (value() < high_) e |= StepUpEnabled;
  if (value() > low_) e |= StepDownEnabled;
  return e;
}
