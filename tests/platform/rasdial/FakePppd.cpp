// A stand-in for the PPP daemon: takes the same options ("file <options>" pairs), logs on stdout
// the lines the real one logs in the foreground, and ends with its exit codes. What it does is
// the next word of FAKE_PPPD_MODES (comma separated, one per start, counted in FAKE_PPPD_STATE):
//   up        the link comes up and stays until TERM
//   busy      the modem answers BUSY (the chat script's log says so), exit 8
//   nocarrier the modem answers NO CARRIER, exit 8
//   auth      the server refuses the user, exit 19
//   drop      the link comes up, then the modem hangs up, exit 16
//   nokernel  no PPP in the kernel, exit 4
//   silent    says nothing until TERM
// FAKE_PPPD_RECORD, when set, receives the options files' contents and their permissions;
// FAKE_PPPD_PIDS the process id of every start.

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t terminated = 0;
void onTerm(int) { terminated = 1; }

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// The chat script's log: the file after "2>>" in the connect option.
std::string chatLog(const std::string& options) {
  const auto at = options.find("2>>");
  if (at == std::string::npos) return {};
  const auto end = options.find('"', at);
  std::string path = options.substr(at + 3, end - at - 3);
  if (path.size() >= 2 && path.front() == '\'' && path.back() == '\'') path = path.substr(1, path.size() - 2);
  return path;
}

int waitForTerm() {
  while (!terminated) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  say("Terminating on signal 15");
  say("Connection terminated.");
  return 5;
}

void up() {
  say("Serial connection established.");
  say("Using interface ppp0");
  say("Connect: ppp0 <--> /dev/ttyS0");
  say("PAP authentication succeeded");
  say("local  IP address 10.64.0.2");
  say("remote IP address 10.64.0.1");
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGTERM, onTerm);
  std::string options;
  std::ofstream record;
  if (!env("FAKE_PPPD_RECORD").empty()) record.open(env("FAKE_PPPD_RECORD"), std::ios::app);
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) != "file") return 2;
    const std::string text = slurp(argv[i + 1]);
    options += text;
    struct stat st {};
    ::stat(argv[i + 1], &st);
    if (record) record << "== " << argv[i + 1] << " mode " << std::oct << (st.st_mode & 0777) << std::dec << "\n" << text;
  }
  record.close();
  if (!env("FAKE_PPPD_PIDS").empty()) std::ofstream(env("FAKE_PPPD_PIDS"), std::ios::app) << ::getpid() << "\n";

  // The mode of this start.
  const std::string stateFile = env("FAKE_PPPD_STATE");
  int n = 0;
  if (!stateFile.empty()) {
    std::ifstream(stateFile) >> n;
    std::ofstream(stateFile) << n + 1;
  }
  std::stringstream modes(env("FAKE_PPPD_MODES"));
  std::string mode;
  for (int i = 0; i <= n && std::getline(modes, mode, ',');) ++i;

  if (mode == "busy" || mode == "nocarrier") {
    std::ofstream(chatLog(options), std::ios::app) << "send (ATDT01234^M)\nabort on (" << (mode == "busy" ? "BUSY" : "NO CARRIER") << ")\n";
    say("Connect script failed");
    return 8;
  }
  if (mode == "auth") {
    say("Serial connection established.");
    say("Using interface ppp0");
    say("PAP authentication failed");
    say("Connection terminated.");
    return 19;
  }
  if (mode == "nokernel") {
    say("Couldn't open the /dev/ppp device: No such file or directory");
    return 4;
  }
  if (mode == "drop") {
    up();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    say("Modem hangup");
    say("Connection terminated.");
    return 16;
  }
  if (mode == "up") up();
  return waitForTerm();
}
