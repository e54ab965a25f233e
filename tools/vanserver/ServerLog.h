#pragma once
// The server's log: DIR/vanserver.log, one line per event, shared by every connection thread;
// copied to stderr with --verbose.

#include <QFile>
#include <QString>
#include <mutex>

namespace van {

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
