/*
 * Turns script bytes into statements. loadScript opens the file, caps its size and reads it whole;
 * parseScript decodes the code page, splits lines, tokenizes each with words and maps the first
 * word through keywordOf. Any bad statement empties the list, so a caller gets either every
 * statement or an error.
 */
#include "library/dialup/Script.h"

#include <QFile>
#include <QFileInfo>

#include "common/Cp949.h"

namespace dialup {

namespace {

// Scripts are small text files; anything far larger is not a script.
constexpr qint64 kMaxScriptBytes = 4 << 20;

// Searched in order by keywordOf; "#" can only match as a quoted first word, since parseScript
// skips '#' lines and words stops at an unquoted '#'.
const struct {
  const char* name;
  Keyword keyword;
} kKeywords[] = {
    {"LABEL", Keyword::Label},     {"#", Keyword::Comment},        {"BEEP", Keyword::Beep},
    {"DELAY", Keyword::Delay},     {"ECHO", Keyword::Echo},        {"DISPLAY", Keyword::Display},
    {"SETWJMP", Keyword::SetWJmp}, {"SETWSEC", Keyword::SetWSec},  {"HOOKON", Keyword::HookOn},
    {"SNDFILE", Keyword::SndFile}, {"RCVFILE", Keyword::RcvFile},  {"SENDSTR", Keyword::SendStr},
    {"WAITSTR", Keyword::WaitStr}, {"RECVSTR", Keyword::RecvStr},  {"JUMP", Keyword::Jump},
    {"MESSAGE", Keyword::Message}, {"QUIT", Keyword::Quit},        {"EXIT", Keyword::Exit},
    {"LOGCONN", Keyword::LogConn}, {"CLRETRY", Keyword::ClRetry},  {"SENDDIR", Keyword::SendDir},
    {"RECVDIR", Keyword::RecvDir}, {"RCVRSLT", Keyword::RcvRslt},  {"ICCARD", Keyword::IcCard},
    {"INFORMA", Keyword::Informa}, {"ASK", Keyword::Ask},          {"WARNING", Keyword::Warning},
};

// The words of one line: blanks separate, double quotes group (and are dropped), '#' outside
// quotes ends the line.
QStringList words(const QString& line) {
  QStringList out;
  QString word;
  bool inWord = false, quoted = false;
  // Trace: `SENDSTR "AT DT" x` gives SENDSTR, "AT DT", x; `""` gives one empty word because the
  // quote sets inWord; ab"c d" joins into "abc d"; an unclosed quote takes the rest of the line.
  for (const QChar c : line) {
    if (quoted) {
      if (c == u'"') quoted = false;
      else word += c;
      continue;
    }
    if (c == u'"') {
      quoted = inWord = true;
      continue;
    }
    if (c == u'#') break;
    // CR counts as a blank, so the CR of a CR LF line never ends up in the last word.
    if (c == u' ' || c == u'\t' || c == u'\r') {
      if (inWord) out << word;
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (inWord) out << word;
  return out;
}

}  // namespace

std::optional<Keyword> keywordOf(const QString& name) {
  const QString upper = name.toUpper();
  for (const auto& k : kKeywords)
    if (upper == QLatin1String(k.name)) return k.keyword;
  return std::nullopt;
}

LoadedScript parseScript(const QByteArray& text) {
  LoadedScript script;
  const std::optional<QString> decoded = cp949::decode(text);
  if (!decoded) {
    script.error = QStringLiteral("스크립트 파일 읽을 수 없음 ");
    return script;
  }
  // Split on LF alone; the CR left at each line end is dropped by trimmed and words.
  const QStringList lines = decoded->split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QString trimmed = lines[i].trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
    QStringList w = words(lines[i]);
    if (w.isEmpty()) continue;
    Statement s;
    // Numbered over every line of the file, skipped ones included, so it matches the line as an
    // editor shows it.
    s.name = w.takeFirst().toUpper();
    s.line = i + 1;
    const std::optional<Keyword> k = keywordOf(s.name);
    // The error names the keyword as upper-cased; statements already parsed are dropped.
    if (!k || w.size() > kMaxArguments) {
      script.statements.clear();
      script.error = QStringLiteral("스크립트파일 구문(%1) 오류!").arg(s.name);
      return script;
    }
    s.keyword = *k;
    s.args = w;
    script.statements.push_back(std::move(s));
  }
  return script;
}

LoadedScript loadScript(const QString& path) {
  LoadedScript script;
  QFile f(path);
  // A directory is refused with the same open message as a file that cannot be opened.
  if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
    script.error = QStringLiteral("스크립트파일(%1) open오류![bs]").arg(path);
    return script;
  }
  if (f.size() > kMaxScriptBytes) {
    // The message reports twice the file size: a 5242880-byte file shows 10485760.
    script.error = QStringLiteral("사용가능한 메모리 부족 ==> size = %1").arg(f.size() * 2);
    return script;
  }
  const QByteArray text = f.readAll();
  // A short read counts as unreadable.
  if (text.size() != f.size()) {
    script.error = QStringLiteral("스크립트 파일 읽을 수 없음 ");
    return script;
  }
  return parseScript(text);
}

}  // namespace dialup
