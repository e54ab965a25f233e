/*
 * Implements the file and folder choosers with Qt's file dialogs; filters made of alternating
 * label and pattern parts are turned into Qt's filter form first.
 */
#include "common/widgets/QtChoosers.h"

#include <QDir>
#include <QFileDialog>

QString QtChoosers::qtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  // Parts come in label and pattern pairs, and an odd last part is dropped; ";" between patterns
  // becomes the space Qt expects, and the patterns are appended to any label that does not already
  // show them.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    if (!label.contains(u'(')) label += QStringLiteral(" (%1)").arg(patterns);
    out << label;
  }
  // A filter with no "|" in it is passed on as it stands.
  if (out.isEmpty() && !filter.isEmpty()) out << filter;
  return out.join(QStringLiteral(";;"));
}

QString QtChoosers::openFile(const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, caption, folder, qtFilter(filter));
}

QString QtChoosers::saveFile(const QString& caption, const QString& folder, const QString& defaultName,
                             const QString& filter, const QString& defaultSuffix) {
  QFileDialog dialog(parent_, caption, folder, qtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix may be given with or without its dot; the dialog takes it without.
  dialog.setDefaultSuffix(defaultSuffix.startsWith(u'.') ? defaultSuffix.mid(1) : defaultSuffix);
  if (!defaultName.isEmpty()) dialog.selectFile(QDir(folder).filePath(defaultName));
  // Cancel, or an accepted dialog with nothing chosen, gives an empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString QtChoosers::folder(const QString& caption, const QString& start) {
  return QFileDialog::getExistingDirectory(parent_, caption, start);
}
