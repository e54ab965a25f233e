#pragma once
// The notice text, the caption of the main window's notice ticker: the first line of the notice
// file program folder + "Result/Notice.inf" with its date, else the "Notice" value of Firm.ini.

#include <QDateTime>
#include <QString>

class FirmSettings;

namespace notice {

// "<first line> (yyyy년 m월 d일 수신)"; "내용 없음" stands for the line of an empty file.
QString fileNotice(const QByteArray& contents, const QDateTime& modified);

// The notice file's text when it exists and can be read; otherwise Firm.ini's "Notice" value
// (default: the help-desk line).
QString noticeText(const QString& programFolder, const FirmSettings& firm);

}  // namespace notice
