// Build step: writes Holidays.txt beside the executables from the built-in days, in the code page
// with CR LF; a line of the source that cannot be read fails the build.
//   fbtarn-holidays OUTPUT
#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

#include "client/app/calendar/ListedHolidays.h"

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QTextStream err(stderr);
  const QStringList args = application.arguments();
  if (args.size() != 2) {
    err << "usage: fbtarn-holidays OUTPUT\n";
    return 2;
  }
  // The comment lines of the source are the file's header.
  QString header;
  for (const QByteArray& line : ListedHolidays::shippedText().split('\n'))
    if (line.startsWith('#')) header += QString::fromUtf8(line) + u'\n';
  QStringList problems;
  const ListedHolidays days = ListedHolidays::parse(ListedHolidays::shippedText(), QStringLiteral("Holidays.txt"), &problems);
  const QByteArray bytes = days.fileText(header);
  if (!problems.isEmpty() || bytes.isEmpty()) {
    err << problems.join(u'\n') << (bytes.isEmpty() ? "the text does not fit the code page\n" : "\n");
    return 1;
  }
  QSaveFile out(args[1]);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    err << args[1] << ": " << out.errorString() << '\n';
    return 1;
  }
  return 0;
}
