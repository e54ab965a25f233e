#pragma once
// The institution settings dialog: the name, one row of fields per kind of business, and the
// list of institutions.

#include "client/codes/InstitutionEditor.h"
#include "client/codes/forms/CodeDialog.h"

class TfmCode1 : public codes::CodeDialog {
  Q_OBJECT
 public:
  TfmCode1(codes::InstitutionEditor& logic, QWidget* parent = nullptr);
};
