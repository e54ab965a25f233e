#pragma once
// The print choices kept between uses of the print dialog, and the text file a batch's details
// are written to instead of the printer (its columns are the kind's, see BatchKind.h): one line of column titles, one line per detail, every
// value cut or padded to its column (amounts padded in front), columns separated by ";", CP949
// with CR LF.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace batches {

struct TFBPrintOption {
  enum Style { Full = 0, Summary = 1, List = 2 };
  enum Data { AllRows = 0, Transferred = 1, Failed = 2 };

  bool toFile = false;
  bool preview = false;
  QString fileName;  // default: program folder + "FbTarn.txt"
  int style = Full;
  int data = AllRows;
  // What the dialog offers: some screens leave out the data choice, some the list style too.
  bool offersData = true;
  bool offersListStyle = true;
};

struct ExportColumn {
  QString title;     // the display label without blanks
  int width;         // bytes
  bool rightAligned; // amounts
  QString field;     // the stored field or display value it shows
};

// One line (without its line end): each value cut to its column's width or padded with blanks
// (in front for right-aligned columns), joined by ";". An amount wider than its column is
// written whole rather than losing digits.
QByteArray exportLine(const QList<ExportColumn>& columns, const QStringList& values);
// The title line.
QByteArray exportTitleLine(const QList<ExportColumn>& columns);

}  // namespace batches
