#pragma once
// A number field of the receive conditions: an edit box of a few digits with up and down arrows.
// The arrows stay within the field's range (hours 0-23, say), but a typed value may go beyond it,
// as far as the digits allow (an hour of 24): start() refuses such values, and the field keeps
// what was typed or preset.

#include <QSpinBox>

class NumberEdit : public QSpinBox {
  Q_OBJECT
 public:
  NumberEdit(int digits, int low, int high, const QString& name, QWidget* parent = nullptr);
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int low_, high_;
};
