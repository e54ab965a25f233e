/*
 * Lays out the institution dialog's panel: the name field, then a framed grid whose rows are the
 * editor's groups and whose six columns hold each group's file, code, password, bank and account
 * fields. The grid columns and the window are sized last. Every field comes from addEdit, so the
 * base binds it to the logic. The closing refresh and applyFocus need all those fields to exist.
 */
#include "client/codes/forms/TfmCode1.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using codes::InstitutionEditor;
using codes::InstitutionGroup;

TfmCode1::TfmCode1(InstitutionEditor& logic, QWidget* parent) : CodeDialog(logic, parent) {
  setObjectName(QStringLiteral("TfmCode1"));

  auto* nameRow = new QHBoxLayout;
  auto* nameLabel = new QLabel(QStringLiteral("기 관 명 칭"), this);
  nameLabel->setMinimumWidth(90);
  nameRow->addWidget(nameLabel);
  QLineEdit* name = addEdit(QStringLiteral("Name"));
  name->setMinimumWidth(320);
  nameRow->addWidget(name);
  nameRow->addStretch(1);
  panelLayout()->addLayout(nameRow);

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* g = new QGridLayout(frame);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  const QStringList headers{QStringLiteral("송신화일정보"), QStringLiteral("수신화일정보"), QStringLiteral("기 관 코 드"),
                            QStringLiteral("기관비밀번호"), QStringLiteral("거래은행 ID"), QStringLiteral("모계좌번호")};
  for (int c = 0; c < headers.size(); ++c) {
    auto* h = new QLabel(headers[c], frame);
    h->setAlignment(Qt::AlignCenter);
    g->addWidget(h, 0, c + 1);
  }
  int row = 1;
  // Row 0 holds the headers and column 0 each group's label; a group with an empty field name
  // leaves that cell blank.
  for (const InstitutionGroup& group : InstitutionEditor::groups()) {
    g->addWidget(new QLabel(group.label, frame), row, 0);
    const QStringList fields{group.outbound, group.inbound, group.code, group.password, group.receiver, group.account};
    for (int c = 0; c < fields.size(); ++c) {
      if (fields[c].isEmpty()) continue;
      QLineEdit* edit = addEdit(fields[c]);
      edit->setParent(frame);
      g->addWidget(edit, row, c + 1);
    }
    ++row;
  }
  g->setColumnMinimumWidth(0, 96);
  // The account column (6) stretches by 3, the other five by 2.
  for (int c = 1; c <= headers.size(); ++c) g->setColumnStretch(c, c == 6 ? 3 : 2);
  panelLayout()->addWidget(frame);

  QHeaderView* header = grid()->horizontalHeader();
  header->resizeSection(0, 260);
  // Column 0 of the list is 260 pixels wide, columns 1 to 3 are 140.
  for (int c = 1; c < 4; ++c) header->resizeSection(c, 140);
  resize(800, 600);
  refresh();
  applyFocus();
}
