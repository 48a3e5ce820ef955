// Choosing files in the real file dialog, saving, and the clipboard between two running
// copies, under Xvfb: what a person types, what the screen shows, and what the saved file
// or the clipboard holds, read back as numbers.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

// The file dialog's titles, as the program shows them.
const std::string kOpenTitle = "Tracely Open File";
const std::string kSaveTitle = "Tracely Save File";

using Rows = std::vector<std::vector<double>>;

std::string Fixed(double value, int decimals) {
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, end.ptr);
}

// The numbers of a data file's text, row by row; lines without a number are no rows, and
// a field that is not a number leaves no rows at all.
Rows ReadRows(const std::string& text) {
  Rows rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<double> row;
    for (std::string field; fields >> field;) {
      double value = 0;
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (error != std::errc() || end != field.data() + field.size()) return {};
      row.push_back(value);
    }
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The text of a data file of rows lines, line i made by row(i).
std::string Table(int rows, const std::function<std::string(int)>& row) {
  std::string text;
  for (int i = 0; i < rows; ++i) text += row(i) + "\n";
  return text;
}

// Whether the writer wrote stored as written: six decimals, except that a nonzero value
// below 0.1 in magnitude reads back as the same float.
bool WrittenAlike(float stored, double written) {
  if (stored != 0.0f && std::fabs(stored) < 0.1f) return static_cast<float>(written) == stored;
  return std::fabs(written - double{stored}) <= 5e-7 + 1e-12;
}

// Whether saved holds exactly the given columns of fixture, as the program stores them.
::testing::AssertionResult SameColumns(const Rows& saved, const Rows& fixture,
                                       const std::vector<int>& columns) {
  if (saved.size() != fixture.size()) {
    return ::testing::AssertionFailure()
           << saved.size() << " rows saved, " << fixture.size() << " in the fixture";
  }
  for (std::size_t r = 0; r < saved.size(); ++r) {
    if (saved[r].size() != columns.size()) {
      return ::testing::AssertionFailure()
             << "row " << r << " has " << saved[r].size() << " values, not " << columns.size();
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const auto stored = static_cast<float>(fixture[r][columns[c]]);
      if (!WrittenAlike(stored, saved[r][c])) {
        return ::testing::AssertionFailure()
               << "row " << r << ", column " << c << ": " << saved[r][c] << " saved for " << stored;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The view a read gives: x from column 0, y from all the columns after it.
struct Extent {
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
};

Extent ExtentOf(const Rows& rows) {
  Extent e;
  for (const std::vector<double>& row : rows) {
    const auto x = static_cast<float>(row[0]);
    e.minX = std::min(e.minX, x);
    e.maxX = std::max(e.maxX, x);
    for (std::size_t c = 1; c < row.size(); ++c) {
      const auto y = static_cast<float>(row[c]);
      e.minY = std::min(e.minY, y);
      e.maxY = std::max(e.maxY, y);
    }
  }
  return e;
}

QPoint PointPel(const Client& client, const Extent& e, double x, double y) {
  return {PelOf(x, e.minX, e.maxX, client.width), PelOf(y, e.minY, e.maxY, client.height)};
}

// Whether column 1's trace is drawn: the point of each of the given rows lights its pel in
// column 1's blue, with both scales shown over the picture.
bool TraceShown(const QImage& shot, const Client& client, const Rows& rows,
                std::initializer_list<int> points) {
  const Extent e = ExtentOf(rows);
  return client.ScalesShown(shot) && std::all_of(points.begin(), points.end(), [&](int r) {
           const QPoint p = PointPel(client, e, rows[r][0], rows[r][1]);
           return client.Pixel(shot, p.x(), p.y()) == kBlue;
         });
}

// x from 0 to 200 and y = 50 - x / 4: a line falling from the upper left to the lower right.
std::string Falling() {
  return Table(101, [](int i) { return std::to_string(2 * i) + "\t" + Fixed(50 - i / 2.0, 1); });
}

// Three columns with six significant decimals, and values below 0.1 in magnitude, which
// the writer writes in another form.
std::string Waves() {
  return Table(81, [](int i) {
    const double x = i / 8.0;
    return Fixed(x, 3) + " " + Fixed(3 * std::sin(x), 6) + " " + Fixed(0.05 * std::cos(x), 9);
  });
}

struct FileDialogTest : ::testing::Test {
  XDisplay display;
  SaveDir dir;        // the program's own
  SaveDir elsewhere;  // for files the program is to find only through the dialog
  RunningCopy tracely;

  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    ASSERT_TRUE(tracely.Start(display, dir.path.string()));
  }
};

TEST_F(FileDialogTest, OpenDrawsTheFileWhosePathIsTypedIntoTheDialog) {
  SaveDir::Write(dir / "DUDOZE.DAT", "0 0\n100 100\n");  // beside the program, and not to be read
  SaveDir::Write(elsewhere / "falling.txt", Falling());
  const Rows rows = ReadRows(Falling());

  ASSERT_TRUE(tracely.Menu("f", "o"));
  ASSERT_TRUE(tracely.ChooseFile(kOpenTitle, elsewhere / "falling.txt"));
  const Client& client = tracely.client;
  const QImage shot = display.WaitForScreen([&](const QImage& s) {
    return TraceShown(s, client, rows, {10, 20, 50, 80});
  });
  ASSERT_FALSE(shot.isNull()) << "the falling line is not at its pels, "
                              << display.KeepScreen("opened");
  // Its mirror image, rising, is not drawn.
  const QPoint off = PointPel(client, ExtentOf(rows), 160, 40);
  EXPECT_EQ(client.Pixel(shot, off.x(), off.y()), kBlack);
}

// Read, Save as under a new name; then the file's numbers, and a new copy of the program
// that opens it and shows the same picture.
TEST_F(FileDialogTest, SaveAsWritesANewFileThatReadsBackIntoTheSameColumnsAndPicture) {
  SaveDir::Write(dir / "DUDOZE.DAT", Waves());
  const Rows rows = ReadRows(Waves());
  ASSERT_TRUE(tracely.Menu("f", "r"));
  const std::initializer_list<int> points = {8, 30, 60, 70, 79};
  const QImage read = display.WaitForScreen(
      [&](const QImage& s) { return TraceShown(s, tracely.client, rows, points); });
  ASSERT_FALSE(read.isNull()) << "Files > Read did not draw the waves, "
                              << display.KeepScreen("read");

  ASSERT_TRUE(tracely.Menu("f", "s"));
  ASSERT_TRUE(tracely.ChooseFile(kSaveTitle, "saved.txt"));  // where the dialog opened
  const std::string saved = dir / "saved.txt";
  // A save is put in place whole, by a rename: once the name is there, so is all of it.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(saved); }))
      << "no " << saved << ", " << display.KeepScreen("saving");
  EXPECT_TRUE(SameColumns(ReadRows(SaveDir::Read(saved)), rows, {0, 1, 2}));
  std::filesystem::remove(dir / "DUDOZE.DAT");  // the picture can come from no other

  ASSERT_TRUE(tracely.Menu("f", "q"));
  ASSERT_EQ(tracely.program->WaitForExit(5s), 0);
  ASSERT_TRUE(tracely.Start(display, dir.path.string()));
  ASSERT_TRUE(tracely.Menu("f", "o"));
  ASSERT_TRUE(tracely.ChooseFile(kOpenTitle, "saved.txt"));
  const QImage reopened = display.WaitForScreen(
      [&](const QImage& s) { return tracely.client.Picture(s) == tracely.client.Picture(read); });
  EXPECT_FALSE(reopened.isNull()) << "the saved file does not show the picture it was saved "
                                     "from, "
                                  << display.KeepScreen("reopened");
}

// x and two more columns, of which only the first is plotted, and so copied.
std::string ThreeColumns() {
  return Table(200, [](int i) {
    const double x = i * 0.05;
    return Fixed(x, 2) + "\t" + Fixed(std::sin(x), 6) + "\t" + Fixed(0.5 * std::cos(x), 6);
  });
}

// Two running copies with their own directories: the first reads a file and copies its
// plotted column with x; the second pastes them, shows the first one's picture pel for pel,
// and saves exactly those two columns.
TEST(TwoCopiesTest, TheSecondPastesTheFirstOnesCopiedColumnsAndSavesExactlyThem) {
  XDisplay display;
  ASSERT_TRUE(display.ok()) << "no Xvfb";
  SaveDir firstDir, secondDir;
  SaveDir::Write(firstDir / "DUDOZE.DAT", ThreeColumns());
  const Rows rows = ReadRows(ThreeColumns());
  RunningCopy first, second;
  ASSERT_TRUE(first.Start(display, firstDir.path.string()));
  // Without a window manager every frame opens at the lower-left corner: side by side.
  ASSERT_TRUE(first.MoveTo(520, first.frame.y));
  ASSERT_TRUE(second.Start(display, secondDir.path.string()));
  const auto samePicture = [&](const QImage& shot) {
    return first.client.Picture(shot) == second.client.Picture(shot);
  };

  ASSERT_TRUE(first.Menu("f", "r"));
  const QImage read = display.WaitForScreen([&](const QImage& s) {
    return TraceShown(s, first.client, rows, {20, 60, 150, 190});
  });
  ASSERT_FALSE(read.isNull()) << "the first copy did not draw its file, "
                              << display.KeepScreen("read");
  ASSERT_TRUE(first.Menu("s", "c"));
  ASSERT_FALSE(samePicture(display.Screenshot())) << "the second copy shows the picture already";

  ASSERT_TRUE(second.Menu("s", "p"));
  EXPECT_FALSE(display.WaitForScreen(samePicture).isNull())
      << "the second copy does not show the first one's picture, " << display.KeepScreen("pasted");

  ASSERT_TRUE(second.Menu("f", "s"));
  ASSERT_TRUE(second.ChooseFile(kSaveTitle, "pasted.txt"));
  const std::string saved = secondDir / "pasted.txt";
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(saved); }))
      << "no " << saved << ", " << display.KeepScreen("saving");
  EXPECT_TRUE(SameColumns(ReadRows(SaveDir::Read(saved)), rows, {0, 1}));
}

// Clip blocks as a running copy makes them, written and read as the clipboard peer
// passes them: hexadecimal bytes. Columns are X (doubles) and floats.
using Bytes = std::vector<unsigned char>;

void PutBytes(Bytes& b, const void* value, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(value);
  b.insert(b.end(), bytes, bytes + size);
}

// The block of float areas (wide false, X rounded) or the one with X as doubles.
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

std::string Hex(const Bytes& b) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : b) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

Bytes FromHex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

template <class Value>
Value ValueAt(const Bytes& b, std::size_t at) {
  Value v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// The block with X as doubles on the display's clipboard now, empty when there is none.
Bytes WideBlockOnTheClipboard(const XDisplay& display) {
  const std::string out = display.Run({TRACELY_CLIPBOARD_PEER, "get-x64"}).out;
  if (out.rfind("x64=", 0) != 0 || out.rfind("x64=none", 0) == 0) return {};
  return FromHex(out.substr(4, out.find('\n') - 4));
}

// Whether a block with X as doubles holds exactly xs and the given float columns.
::testing::AssertionResult HoldsExactly(const Bytes& b, const std::vector<double>& xs,
                                        const std::vector<std::vector<float>>& ys) {
  const std::size_t rows = xs.size();
  if (b.size() < 60 || ValueAt<std::uint32_t>(b, 0) != ys.size() + 1 ||
      ValueAt<std::uint32_t>(b, 4) != rows || b.size() < 60 + 4 * rows * (ys.size() + 2))
    return ::testing::AssertionFailure() << "not a block of " << ys.size() + 1 << " columns";
  for (std::size_t r = 0; r < rows; ++r) {
    const auto x = ValueAt<double>(b, 60 + 8 * r);
    if (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(xs[r]))
      return ::testing::AssertionFailure()
             << "row " << r << ": X " << std::to_string(x) << " for " << std::to_string(xs[r]);
    for (std::size_t c = 0; c < ys.size(); ++c)
      if (ValueAt<float>(b, 60 + 4 * rows * (c + 2) + 4 * r) != ys[c][r])
        return ::testing::AssertionFailure() << "row " << r << ", column " << c + 1;
  }
  return ::testing::AssertionSuccess();
}

// Another program that puts a shell command's clipboard data there and serves it until
// it is ended.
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

// Time stamps 1 ms finer than a float's step of 128 s there, as a copy of the program
// would hand them over: the first running copy pastes and copies them, the second pastes
// the first one's copy and copies it again, and every X comes back exactly.
TEST(TwoCopiesTest, CopyAndPasteBetweenTwoCopiesKeepTimeStampsExact) {
  XDisplay display;
  ASSERT_TRUE(display.ok()) << "no Xvfb";
  constexpr int kRows = 1500;
  std::vector<double> xs;
  std::vector<std::vector<float>> ys(2);
  for (int i = 0; i < kRows; ++i) {
    xs.push_back(1703400000.0 + i * 0.5 + 0.001 * (i % 7));
    ys[0].push_back(static_cast<float>(40 * std::sin(i / 100.0)));
  }
  // The same values backwards: both copies' Y ranges are alike, whichever columns they hold.
  ys[1].assign(ys[0].rbegin(), ys[0].rend());
  SaveDir firstDir, secondDir;
  RunningCopy first, second;
  ASSERT_TRUE(first.Start(display, firstDir.path.string()));
  ASSERT_TRUE(first.MoveTo(520, first.frame.y));
  ASSERT_TRUE(second.Start(display, secondDir.path.string()));

  // Three columns from elsewhere; the first copy plots column 1 only, so its Copy holds two.
  const ClipboardOwner seed(
      display, "put " + Hex(ClipBlock(xs, ys, false)) + " seed " + Hex(ClipBlock(xs, ys, true)));
  ASSERT_TRUE(WaitFor([&] { return HoldsExactly(WideBlockOnTheClipboard(display), xs, ys); }))
      << "the seed is not on the clipboard";
  const std::vector<std::vector<float>> copied = {ys[0]};
  ASSERT_TRUE(first.Menu("s", "p"));
  ASSERT_TRUE(first.Menu("s", "c"));
  ASSERT_TRUE(WaitFor([&] { return HoldsExactly(WideBlockOnTheClipboard(display), xs, copied); }))
      << "the first copy's Copy did not keep X: "
      << HoldsExactly(WideBlockOnTheClipboard(display), xs, copied).message();

  ASSERT_TRUE(second.Menu("s", "p"));
  const QImage pasted = display.WaitForScreen([&](const QImage& shot) {
    return second.client.Picture(shot) != second.client.Picture(second.firstView) &&
           second.client.Picture(shot) == first.client.Picture(shot);
  });
  ASSERT_FALSE(pasted.isNull()) << "the second copy does not show the first one's picture, "
                                << display.KeepScreen("pasted");
  // Plain text of another program in between: what is on the clipboard after the second
  // copy's Copy is the second copy's.
  const ClipboardOwner other(display, "text between");
  ASSERT_TRUE(WaitFor([&] { return WideBlockOnTheClipboard(display).empty(); }));
  ASSERT_TRUE(second.Menu("s", "c"));
  ASSERT_TRUE(WaitFor([&] { return !WideBlockOnTheClipboard(display).empty(); }))
      << "the second copy's Copy put nothing on the clipboard";
  EXPECT_TRUE(HoldsExactly(WideBlockOnTheClipboard(display), xs, copied));
  // The text beside the blocks, for other programs, reads back as the same X too.
  const std::string found = display.Run({TRACELY_CLIPBOARD_PEER, "get"}).out;
  const std::size_t plain = found.find(" plain=");
  ASSERT_NE(plain, std::string::npos) << found.substr(0, 200);
  const Rows text = ReadRows(found.substr(plain + 7));
  ASSERT_EQ(text.size(), xs.size());
  for (std::size_t r = 0; r < xs.size(); ++r) {
    ASSERT_EQ(text[r].size(), 2u) << "row " << r;
    ASSERT_EQ(text[r][0], xs[r]) << "row " << r;
    ASSERT_EQ(static_cast<float>(text[r][1]), copied[0][r]) << "row " << r;
  }
}

}  // namespace
