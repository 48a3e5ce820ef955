// The clipboard between two processes under one X server: each test starts its own Xvfb on
// a free display, one peer process puts data on the clipboard and keeps serving it, and
// another reads it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

constexpr auto kLimit = std::chrono::seconds(20);

// A child process with its standard output (and, when asked, descriptor 3) on pipes to us.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          bool withFd3 = false) {
    int out[2];
    int three[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || (withFd3 && ::pipe2(three, O_CLOEXEC) != 0)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (withFd3) posix_spawn_file_actions_adddup2(&actions, three[1], 3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const std::string& e : env) vars.push_back(const_cast<char*>(e.c_str()));
    vars.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
    if (withFd3) {
      ::close(three[1]);
      three_ = three[0];
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (three_ >= 0) ::close(three_);
  }
  bool Started() const { return pid_ > 0; }

  // The next line it writes to standard output (or to descriptor 3), within the limit.
  std::optional<std::string> ReadLine(bool fromFd3 = false) {
    const int fd = fromFd3 ? three_ : out_;
    std::string& pending = fromFd3 ? pending3_ : pendingOut_;
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    for (;;) {
      if (const auto nl = pending.find('\n'); nl != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      char buffer[512];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Its exit status once it has closed its output (it ends then).
  std::optional<int> Exit() {
    while (ReadLine()) {
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    exited_ = true;
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int three_ = -1;
  std::string pendingOut_;
  std::string pending3_;
  bool exited_ = false;
};

// Our environment, with the display and the platform plugin of the test's X server.
std::vector<std::string> Environment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) {
      env.emplace_back(*e);
    }
  }
  if (!display.empty()) {
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
  }
  return env;
}

class ClipboardBetweenProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    // Xvfb picks a free display and writes its number to descriptor 3 once it accepts clients.
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                             "640x480x24", "-nolisten", "tcp"},
                    Environment(""), true);
    ASSERT_TRUE(server_->Started());
    const auto number = server_->ReadLine(true);
    ASSERT_TRUE(number && !number->empty()) << "Xvfb did not start";
    display_ = ":" + *number;
  }
  Process Peer(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TRACELY_CLIPBOARD_PEER};
    argv.insert(argv.end(), args.begin(), args.end());
    return Process(argv, Environment(display_));
  }
  // What a second process finds on the clipboard.
  std::string Get() {
    Process reader = Peer({"get"});
    const auto line = reader.ReadLine();
    EXPECT_EQ(reader.Exit(), 0);
    return line.value_or("(nothing)");
  }

  std::string GetX64() {
    Process reader = Peer({"get-x64"});
    const auto line = reader.ReadLine();
    EXPECT_EQ(reader.Exit(), 0);
    return line.value_or("(nothing)");
  }

  std::optional<Process> server_;
  std::string display_;
};

TEST_F(ClipboardBetweenProcesses, AnotherProcessReadsTheBlockAndItsText) {
  const std::string block = "030000000500000000ff7f3c";
  Process writer = Peer({"put", block, "0\t1"});
  ASSERT_EQ(writer.ReadLine(), "ready");
  EXPECT_EQ(Get(), "text=1 block=" + block + " plain=0\t1");
}

TEST_F(ClipboardBetweenProcesses, BothBlocksTravelTogetherAndPlainTextIsNeither) {
  const std::string block = "010000000100000000000000", wide = "0100000001000000abcdef0123";
  Process writer = Peer({"put", block, "7", wide});
  ASSERT_EQ(writer.ReadLine(), "ready");
  EXPECT_EQ(Get(), "text=1 block=" + block + " plain=7");
  EXPECT_EQ(GetX64(), "x64=" + wide);
  Process other = Peer({"text", "some words"});
  ASSERT_EQ(other.ReadLine(), "ready");
  EXPECT_EQ(GetX64(), "x64=none");
}

TEST_F(ClipboardBetweenProcesses, PlainTextOfAnotherProgramIsTextButNoBlock) {
  Process other = Peer({"text", "some words"});
  ASSERT_EQ(other.ReadLine(), "ready");
  EXPECT_EQ(Get(), "text=1 block=none plain=some words");
}

}  // namespace
