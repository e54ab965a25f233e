#pragma once
// Modem script files: loading and splitting into statements.
//
// A script is text in the Korean code page, lines ended by CR LF (a lone LF also ends a line).
// Blank lines and lines whose first non-blank character is '#' are skipped; a '#' outside double
// quotes ends the statement. A statement is a keyword and up to 20 arguments separated by blanks
// or tabs; double quotes group text with blanks into one argument and are removed ("" is an
// empty argument). Keywords are compared in upper case, arguments keep their case.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace dialup {

inline constexpr int kMaxArguments = 20;
inline constexpr int kMaxLabel = 15;  // label names are compared on their first 15 characters

enum class Keyword {
  Label, Comment, Beep, Delay, Echo, Display, SetWJmp, SetWSec, HookOn, SndFile, RcvFile, SendStr, WaitStr,
  RecvStr, Jump, Message, Quit, Exit, LogConn, ClRetry, SendDir, RecvDir, RcvRslt, IcCard, Informa, Ask, Warning,
};

struct Statement {
  Keyword keyword = Keyword::Comment;
  QString name;       // the keyword as written, upper case
  QStringList args;
  int line = 0;       // 1-based line of the file
  QString arg(int i) const { return i < args.size() ? args[i] : QString(); }
};

struct LoadedScript {
  std::vector<Statement> statements;
  QString error;  // the message when loading failed
  bool ok() const { return error.isEmpty(); }
};

// The keyword of a name (any case), or nothing.
std::optional<Keyword> keywordOf(const QString& name);

// Splits script text. A statement with an unknown keyword (or more than 20 arguments) fails:
// "스크립트파일 구문(%s) 오류!".
LoadedScript parseScript(const QByteArray& text);
// Reads and splits a script file: "스크립트파일(%s) open오류![bs]" when it cannot be opened,
// "스크립트 파일 읽을 수 없음 " when it cannot be read or is not text of the code page.
LoadedScript loadScript(const QString& path);

}  // namespace dialup
