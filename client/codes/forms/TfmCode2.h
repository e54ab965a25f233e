#pragma once
// The code-table dialog: the code and name of the row, and the table's rows.

#include "client/codes/CodeTableEditor.h"
#include "client/codes/forms/CodeDialog.h"

class TfmCode2 : public codes::CodeDialog {
  Q_OBJECT
 public:
  TfmCode2(codes::CodeTableEditor& logic, QWidget* parent = nullptr);
};
