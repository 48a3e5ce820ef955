// Choosing files in the real file dialog, saving, and the clipboard between two running
// copies, under Xvfb: what a person types, what the screen shows, and what the saved file
// holds, read back as numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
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

}  // namespace
