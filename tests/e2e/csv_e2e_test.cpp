// A CSV file with a header as a person has it: given on the command line, drawn, saved
// as CSV and as a text file, and each saved file opened again and saved once more, which
// shows through the files' text that the names were read back with the numbers.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

const std::string kOpenTitle = "Tracely Open File";
const std::string kSaveTitle = "Tracely Save File";

using Rows = std::vector<std::vector<double>>;

// The first line of a file's text, without its line end.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The rows of numbers after the first line, whose fields are separated by separator (a
// tab: the fields after the leading one); an empty field is a NaN. Empty when a field is
// no number.
Rows RowsAfterFirstLine(const std::string& text, char separator) {
  Rows rows;
  std::istringstream lines(text.substr(text.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    if (separator == '\t' && !line.empty() && line.front() == '\t') line.erase(0, 1);
    std::vector<double> row;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, separator);) {
      double value = NAN;
      if (!field.empty()) {
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc() || end != field.data() + field.size()) return {};
      }
      row.push_back(value);
    }
    if (line.back() == separator) row.push_back(NAN);  // an empty last field
    rows.push_back(row);
  }
  return rows;
}

// x from 0 to 100 by 5, volts rising with it and a gap in amps at x = 50, with a header
// and CR LF line ends as a spreadsheet writes them.
std::string Log() {
  std::string text = "time,volts,amps\r\n";
  for (int x = 0; x <= 100; x += 5)
    text += std::to_string(x) + "," + std::to_string(x) + ".5," + (x == 50 ? "" : "-1") + "\r\n";
  return text;
}

::testing::AssertionResult SameRows(const Rows& saved) {
  if (saved.size() != 21) return ::testing::AssertionFailure() << saved.size() << " rows saved";
  for (std::size_t r = 0; r < saved.size(); ++r) {
    const double x = 5.0 * static_cast<double>(r);
    const bool gap = x == 50;
    if (saved[r].size() != 3 || saved[r][0] != x || saved[r][1] != x + 0.5 ||
        std::isnan(saved[r][2]) != gap || (!gap && saved[r][2] != -1))
      return ::testing::AssertionFailure() << "row " << r << " is not as read";
  }
  return ::testing::AssertionSuccess();
}

// Column 1's blue where volts lies, in the view from 0 to 100.5.
bool VoltsShown(const QImage& shot, const Client& client) {
  for (const int x : {20, 50, 80}) {
    if (client.Pixel(shot, PelOf(x, 0, 100, client.width),
                     PelOf(x + 0.5, -1, 100.5, client.height)) != kBlue)
      return false;
  }
  return client.ScalesShown(shot);
}

struct CsvTest : ::testing::Test {
  XDisplay display;
  SaveDir dir;
  RunningCopy tracely;
  void SetUp() override { ASSERT_TRUE(display.ok()) << "no Xvfb"; }

  // Files > Save as under name (in the program's directory); the text saved.
  std::string SaveAs(const std::string& name) {
    EXPECT_TRUE(tracely.Menu("f", "s"));
    EXPECT_TRUE(tracely.ChooseFile(kSaveTitle, name));
    const std::string path = dir / name;
    // A save is put in place whole, by a rename: once the name is there, so is all of it.
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(path); }))
        << "no " << path << ", " << display.KeepScreen("saving");
    return SaveDir::Read(path);
  }
  // The settled legend picture of a file just opened, once the client no longer shows
  // before, the picture of the file it replaces: until the read has drawn, the old one
  // stays. Null when it does not change or settle in time.
  QImage LegendChangedFrom(const QImage& before) {
    const Client& c = tracely.client;
    const QImage changed = display.WaitForScreen([&](const QImage& s) {
      return c.ScalesShown(s) && c.Pixel(s, c.width - 7, c.height - 7) == kPaleGray &&
             c.Picture(s) != before;
    });
    return changed.isNull() ? QImage() : tracely.SettledWithLegend();
  }
  void Open(const std::string& name) {
    ASSERT_TRUE(tracely.Menu("f", "o"));
    ASSERT_TRUE(tracely.ChooseFile(kOpenTitle, name));
  }
};

TEST_F(CsvTest, ACsvFileWithAHeaderIsDrawnAndSavesAndReadsBackItsNames) {
  SaveDir::Write(dir / "log.csv", Log());
  ASSERT_TRUE(tracely.Start(display, dir.path.string(), {"log.csv"}));
  ASSERT_FALSE(display.WaitForScreen([&](const QImage& s) { return VoltsShown(s, tracely.client); })
                   .isNull())
      << "the CSV file is not drawn, " << display.KeepScreen("csv drawn");

  // The Headings legend names the column as the header does: not as the same numbers
  // without a header have it.
  ASSERT_TRUE(tracely.Menu("o", "h"));
  const QImage named = tracely.SettledWithLegend();
  ASSERT_FALSE(named.isNull()) << "no legend, " << display.KeepScreen("csv legend");

  const std::string csv = SaveAs("saved.csv");
  EXPECT_EQ(FirstLine(csv), "time,volts,amps");
  EXPECT_TRUE(SameRows(RowsAfterFirstLine(csv, ','))) << csv;
  EXPECT_EQ(csv.back(), '\n');
  const std::string dat = SaveAs("saved.dat");
  EXPECT_EQ(FirstLine(dat), "#\ttime\tvolts\tamps");
  EXPECT_TRUE(SameRows(RowsAfterFirstLine(dat, '\t'))) << dat;

  std::string plain = csv.substr(csv.find('\n') + 1);
  SaveDir::Write(dir / "plain.csv", "\n" + plain);  // the numbers without their names
  Open("plain.csv");
  const QImage unnamed = LegendChangedFrom(named);
  ASSERT_FALSE(unnamed.isNull()) << "the legend does not show the header's names, "
                                 << display.KeepScreen("plain legend");
  EXPECT_NE(unnamed, named);

  // Each saved file, opened again, has its names: its legend is the CSV file's, and the
  // next save writes them.
  Open("saved.dat");
  const QImage fromDatLegend = LegendChangedFrom(unnamed);
  EXPECT_EQ(fromDatLegend, named) << "the names did not come back, "
                                  << display.KeepScreen("saved.dat legend");
  const std::string fromDat = SaveAs("again.csv");
  EXPECT_EQ(FirstLine(fromDat), "time,volts,amps");
  EXPECT_TRUE(SameRows(RowsAfterFirstLine(fromDat, ',')));
  Open("saved.csv");
  const std::string fromCsv = SaveAs("again.dat");
  EXPECT_EQ(FirstLine(fromCsv), "#\ttime\tvolts\tamps");
  EXPECT_TRUE(SameRows(RowsAfterFirstLine(fromCsv, '\t')));
}

}  // namespace
