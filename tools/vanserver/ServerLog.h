#pragma once
// The server's log: DIR/vanserver.log, one line per event, shared by every connection thread;
// copied to stderr with --verbose. Whatever a client sent may end up in a line, so a line is
// escaped before it is written: a line break or another control character in a request cannot
// start a line of its own.

#include <QFile>
#include <QString>
#include <mutex>

namespace van {

// The text with '\' doubled and every control character (C0, DEL, C1, the Unicode line and
// paragraph separators) written as \n, \r, \t or \xNN / \uNNNN.
QString escapeForLog(const QString& text);

class ServerLog {
 public:
  ServerLog(const QString& path, bool verbose);
  void write(const QString& line);

 private:
  std::mutex mutex_;
  QFile file_;
  bool verbose_;
};

}  // namespace van
