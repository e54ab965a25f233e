/*
 * Builds the code-table dialog's panel, a narrow code field and a wider content field in a
 * two-column grid, then shows the logic's state.
 */
#include "client/codes/forms/TfmCode2.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

TfmCode2::TfmCode2(codes::CodeTableEditor& logic, QWidget* parent) : CodeDialog(logic, parent) {
  setObjectName(QStringLiteral("TfmCode2"));
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("코  드"), this), 0, 0);
  QLineEdit* code = addEdit(QStringLiteral("Id"));
  code->setMaximumWidth(60);
  g->addWidget(code, 0, 1, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("내  용"), this), 1, 0);
  QLineEdit* name = addEdit(QStringLiteral("Name"));
  name->setMinimumWidth(240);
  g->addWidget(name, 1, 1, Qt::AlignLeft);
  g->setColumnStretch(1, 1);
  panelLayout()->addLayout(g);
  grid()->horizontalHeader()->resizeSection(0, 80);
  resize(440, 520);
  // Refresh runs only now, after both fields exist, so the panel shows the current row's values.
  refresh();
  applyFocus();
}
