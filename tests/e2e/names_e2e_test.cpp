// Column names between two running copies under Xvfb, as a person would carry them: the
// first copy pastes named columns from another program, shows their names in its
// Headings legend (which differs from the legend of the same columns without names) and
// copies them; the second copy pastes that beside an X column of its own and shows the
// first one's legend.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

using Bytes = std::vector<unsigned char>;

void PutBytes(Bytes& b, const void* value, std::size_t size) {
  const std::size_t at = b.size();
  b.resize(at + size);
  std::memcpy(b.data() + at, value, size);
}

// A clip block of xs and the float columns ys as a running copy makes it: with float areas
// (wide false, X rounded) or with X as doubles.
Bytes ClipBlock(const std::vector<double>& xs, const std::vector<std::vector<float>>& ys,
                bool wide) {
  const auto rows = static_cast<std::uint32_t>(xs.size());
  const auto columns = static_cast<std::uint32_t>(ys.size() + 1);
  Bytes b;
  PutBytes(b, &columns, 4);
  PutBytes(b, &rows, 4);
  for (std::uint32_t i = 0; i < 13; ++i) {
    const std::uint32_t at = i >= columns ? 0 : 60 + 4 * rows * (i + (wide && i > 0 ? 1 : 0));
    PutBytes(b, &at, 4);
  }
  for (const double x : xs) {
    const auto single = static_cast<float>(x);
    wide ? PutBytes(b, &x, 8) : PutBytes(b, &single, 4);
  }
  for (const auto& column : ys) PutBytes(b, column.data(), 4 * column.size());
  return b;
}

template <class Text>
std::string Hex(const Text& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const auto byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    hex += {kDigits[c >> 4], kDigits[c & 15]};
  }
  return hex;
}

// What the clipboard peer says of the clipboard now: "get" or "get-names".
std::string Peer(const XDisplay& display, const std::string& mode) {
  return display.Run({TRACELY_CLIPBOARD_PEER, mode}).out;
}

// Another program that puts the clipboard peer's data there and serves it until it is
// ended.
struct ClipboardOwner {
  pid_t pid = -1;
  ClipboardOwner(const XDisplay& display, const std::string& args) {
    const std::string out =
        display
            .Run({"sh", "-c",
                  std::string(TRACELY_CLIPBOARD_PEER) + " " + args + " >/dev/null 2>&1 & echo $!"})
            .out;
    pid = out.empty() ? -1 : std::stoi(out);
  }
  ~ClipboardOwner() {
    if (pid > 0) kill(pid, SIGTERM);
  }
};

TEST(NamesTest, NamesPastedFromAnotherCopyShowInItsLegend) {
  XDisplay display;
  ASSERT_TRUE(display.ok()) << "no Xvfb";
  // Values that a text file holds exactly, so that a column read from one is the same as
  // the column on the clipboard.
  std::vector<double> xs;
  std::vector<std::vector<float>> ys(1);
  std::string xOnly;
  for (int i = 0; i < 200; ++i) {
    xs.push_back(i / 16.0);
    ys[0].push_back(static_cast<float>(std::round(1024 * std::sin(i / 16.0)) / 1024));
    xOnly += std::to_string(i / 16.0) + "\n";
  }
  const std::string blocks =
      Hex(ClipBlock(xs, ys, false)) + " columns " + Hex(ClipBlock(xs, ys, true));
  const std::string names = "time\npressure\n";
  const auto namesOnTheClipboard = [&] {
    return Peer(display, "get-names") == "names=" + Hex(names) + "\n";
  };
  SaveDir firstDir, secondDir;
  SaveDir::Write(secondDir / "DUDOZE.DAT", xOnly);
  RunningCopy first, second;
  ASSERT_TRUE(first.Start(display, firstDir.path.string()));
  ASSERT_TRUE(first.MoveTo(520, first.frame.y));
  ASSERT_TRUE(second.Start(display, secondDir.path.string()));

  // The columns without names: the second copy's legend names column 1 by its number. The
  // programs that put data on the clipboard run to the end: a window that goes while a
  // test looks for windows breaks the looking.
  const ClipboardOwner plain(display, "put " + blocks);
  ASSERT_TRUE(WaitFor([&] { return Peer(display, "get").find("block=none") == std::string::npos; }))
      << "the columns are not on the clipboard";
  ASSERT_TRUE(second.Menu("s", "p"));
  ASSERT_TRUE(second.Menu("o", "h"));
  const QImage unnamed = second.SettledWithLegend();
  ASSERT_FALSE(unnamed.isNull()) << "no legend for the unnamed columns, "
                                 << display.KeepScreen("unnamed");

  // The same columns with names, from another program: the first copy's legend shows them.
  const ClipboardOwner named(display, "put " + blocks + " " + Hex(names));
  ASSERT_TRUE(WaitFor(namesOnTheClipboard)) << "the names are not on the clipboard";
  ASSERT_TRUE(first.Menu("s", "p"));
  ASSERT_TRUE(first.Menu("o", "h"));
  const QImage shown = first.SettledWithLegend();
  ASSERT_FALSE(shown.isNull()) << "no legend in the first copy, " << display.KeepScreen("named");
  EXPECT_NE(shown, unnamed) << "the legend does not show the names, "
                            << display.KeepScreen("named");

  // Copy: the names travel beside the blocks, and head the text for other programs. Plain
  // text of another program in between, so that what is found after is the Copy's.
  const ClipboardOwner other(display, "text between");
  ASSERT_TRUE(WaitFor([&] { return Peer(display, "get-names") == "names=none\n"; }));
  ASSERT_TRUE(first.Menu("s", "c"));
  ASSERT_TRUE(WaitFor(namesOnTheClipboard))
      << "the first copy's Copy carries no names: " << Peer(display, "get-names");
  const std::string text = Peer(display, "get");
  const std::size_t at = text.find(" plain=");
  ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
  EXPECT_EQ(text.substr(at + 7, 14), "time\tpressure\n");

  // The second copy reads X alone, unnamed, in place of its columns, and pastes the first
  // one's column beside it: its legend is the first one's.
  ASSERT_TRUE(second.Menu("f", "r"));
  ASSERT_FALSE(display
                   .WaitForScreen([&](const QImage& s) {
                     const Client& c = second.client;
                     return c.ScalesShown(s) && c.Pixel(s, c.width - 7, c.height - 7) != kPaleGray;
                   })
                   .isNull())
      << "the legend stayed after reading X alone, " << display.KeepScreen("x_alone");
  ASSERT_TRUE(second.Menu("s", "p"));
  const QImage pasted = second.SettledWithLegend();
  ASSERT_FALSE(pasted.isNull()) << "no legend in the second copy, " << display.KeepScreen("pasted");
  EXPECT_EQ(pasted, shown) << "the second copy does not show the names, "
                           << display.KeepScreen("pasted");
}

}  // namespace
