// The plot kept as a picture, in the real program: Files > Save picture under Xvfb, and
// `tracely --png` / `--svg` with no display at all.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/e2e/sample_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

// The pels of a picture file as the screenshots hold them, with the corner where both
// scales lie blacked out as Client::Picture does.
QImage Comparable(QImage picture) {
  picture = picture.convertToFormat(QImage::Format_RGB32);
  for (int cy = 0; cy < 20; ++cy)
    for (int cx = 0; cx < 20; ++cx) picture.setPixel(cx, picture.height() - 1 - cy, kBlack);
  return picture;
}

// An SVG file drawn at the size of its view box, one pel to a unit.
QImage Rendered(const std::string& path) {
  QSvgRenderer svg(QString::fromStdString(path));
  if (!svg.isValid()) return {};
  QImage image(svg.viewBox().size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  svg.render(&painter);
  return image;
}

// How many pels of two pictures of one size differ; -1 for two sizes.
int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
  return n;
}

struct ProgramRun {
  int status = -1;
  std::string err;
};

// The program with these arguments and no display: its exit status and its stderr.
ProgramRun RunWithoutDisplay(const std::string& dir, const std::string& args) {
  const std::string command = "cd '" + dir +
                              "' && env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME='" + dir +
                              "/config' '" TRACELY_BINARY "' " + args + " 2>&1 >/dev/null";
  ProgramRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) run.err += buffer.data();
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The program's lines of stderr: not Qt's own notes (a missing runtime directory), nor
// the leak checker's list of the suppressions it used in a sanitizer build.
std::string ProgramLines(const std::string& err) {
  std::string lines;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    const bool theirs = line.empty() || line[0] == ' ' || line[0] == '-' ||
                        line.rfind("QStandardPaths:", 0) == 0 ||
                        line.rfind("Suppressions used:", 0) == 0;
    if (!theirs) lines += line + "\n";
    at = end + 1;
  }
  return lines;
}

struct PictureE2eTest : SampleCopyTest {
  // The screen once Files > Read has drawn the sample's traces under both scales.
  QImage ReadSample() {
    if (!Menu("f", "r")) return {};
    return display.WaitForScreen([&](const QImage& shot) {
      return client.ScalesShown(shot) &&
             client.Count(shot, kBlue, 0, 0, client.width, client.height) > 100;
    });
  }

  // Files > Save picture... to name in the test's directory; the picture once written.
  bool SavePicture(const std::string& name) {
    return Menu("f", "c") && ChooseFile("Tracely Save Picture", dir / name) &&
           WaitFor([&] { return std::filesystem::exists(dir / name); });
  }
};

TEST_F(PictureE2eTest, FilesSavePictureWritesTheClientsPelsAsPngAndAsSvgThatQtReadsBack) {
  const QImage shown = ReadSample();
  ASSERT_FALSE(shown.isNull()) << "no trace after Files > Read, " << KeepScreen("read");

  ASSERT_TRUE(SavePicture("plot.png"));
  QImage png;
  ASSERT_TRUE(WaitFor([&] { return png.load(QString::fromStdString(dir / "plot.png")); }));
  ASSERT_EQ(png.size(), QSize(client.width, client.height));
  const QImage now = display.Screenshot();
  EXPECT_EQ(Differing(Comparable(png), client.Picture(now)), 0) << KeepScreen("png");
  // The whole client, scales and their labels included: the corner too.
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32).pixel(15, client.height - 1 - 15) & 0xFFFFFF,
            client.Pixel(now, 15, 15));

  ASSERT_TRUE(SavePicture("plot.SVG"));
  QImage svg;
  ASSERT_TRUE(WaitFor([&] { return !(svg = Rendered(dir / "plot.SVG")).isNull(); }))
      << "not an SVG file that Qt reads";
  EXPECT_EQ(Differing(svg, png), 0);
}

TEST_F(PictureE2eTest, PngOnTheCommandLineDrawsWhatTheFirstWindowShowsWithNoDisplay) {
  const QImage shown = ReadSample();
  ASSERT_FALSE(shown.isNull()) << "no trace after Files > Read, " << KeepScreen("read");

  const ProgramRun run = RunWithoutDisplay(dir.path.string(), "--png cli.png DUDOZE.DAT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ProgramLines(run.err), "");
  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(dir / "cli.png")));
  // The first window's client, with the same traces where the data lie.
  ASSERT_EQ(png.size(), QSize(client.width, client.height));
  EXPECT_EQ(Differing(Comparable(png), client.Picture(shown)), 0) << KeepScreen("cli");
}

// The runs that need no display at all.
struct PictureRunE2eTest : ::testing::Test {
  SaveDir dir;

  void SetUp() override { std::filesystem::copy_file(TRACELY_SAMPLE_FILE, dir / "DUDOZE.DAT"); }
};

TEST_F(PictureRunE2eTest, SizeAndSvgAndAMissingFileAreTakenAsAskedWithoutADisplay) {
  const std::string d = dir.path.string();

  const ProgramRun sized = RunWithoutDisplay(d, "--svg big.svg --size 640x480 DUDOZE.DAT");
  EXPECT_EQ(sized.status, 0) << sized.err;
  const QImage svg = Rendered(dir / "big.svg");
  ASSERT_EQ(svg.size(), QSize(640, 480));
  EXPECT_GT(CountColour(svg, kBlue), 640) << "the trace crosses the whole width";

  // A data file that cannot be opened is refused before anything is read or written.
  const ProgramRun missing = RunWithoutDisplay(d, "--png part.png DUDOZE.DAT no-such.dat");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(ProgramLines(missing.err), "tracely: no-such.dat: File cannot be opened\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "part.png"));

  // --binary reads the files of the picture as binary records: X and a rising Y.
  {
    std::FILE* out = std::fopen((dir / "ramp.f32").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < 1000; ++i) {
      const float record[2] = {static_cast<float>(i), static_cast<float>(i % 100)};
      std::fwrite(record, sizeof record, 1, out);
    }
    std::fclose(out);
  }
  const ProgramRun binary = RunWithoutDisplay(d, "--binary float:2 --png ramp.png ramp.f32");
  EXPECT_EQ(binary.status, 0) << binary.err;
  QImage ramp;
  ASSERT_TRUE(ramp.load(QString::fromStdString(dir / "ramp.png")));
  EXPECT_GT(CountColour(ramp, kBlue), 100);
  // Read as text, the same bytes hold no rows: the picture shows no trace.
  const ProgramRun text = RunWithoutDisplay(d, "--png text.png ramp.f32");
  EXPECT_EQ(text.status, 0) << text.err;
  QImage none;
  ASSERT_TRUE(none.load(QString::fromStdString(dir / "text.png")));
  EXPECT_LT(CountColour(none, kBlue), CountColour(ramp, kBlue) / 10);

  const ProgramRun bad = RunWithoutDisplay(d, "--png x.png --size 0x10 DUDOZE.DAT");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--size"), std::string::npos) << bad.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));

  const ProgramRun unwritable = RunWithoutDisplay(d, "--png no-dir/x.png DUDOZE.DAT");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(ProgramLines(unwritable.err),
            "Save Picture: Cannot write the picture to no-dir/x.png\n");
}

}  // namespace
