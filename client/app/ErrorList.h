#pragma once
// The error list "Temp/Error.txt": one line per faulty item, "item   오류 : reason", and the
// question whether to open it.

#include <QString>
#include <QStringList>

class Messages;
class Shell;

// Writes the list (CP949, CR LF) and returns its path; empty when it could not be written.
QString saveErrorList(const QString& programFolder, const QStringList& items, const QStringList& reasons);

// Saves the list, asks "총 %d 건의 자료에서 오류가 발견되었습니다. ... 열람하시겠습니까?" (default
// No) and opens the file with the desktop's program on Yes.
void showErrorList(const QString& programFolder, const QStringList& items, const QStringList& reasons,
                   Messages& messages, Shell& shell);
