// The client's picture as a file: the format its name gives, and a file that cannot be
// written.
#include "display/picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"

namespace {

using layertest::LayerFixture;

// Only a final ".svg" counts, whatever its case: "plot.svgz", "plot_svg" and a directory called
// "dir.svg" all give PNG. The bare name ".svg" gives SVG, though
// std::filesystem::path::extension() is empty for it.
TEST(PictureFormatTest, SvgIsForANameEndingInDotSvgInAnyCaseAndPngForEveryOther) {
  const std::pair<const char*, pm::PictureFormat> cases[] = {
      {"plot.svg", pm::PictureFormat::Svg}, {"/a/b/PLOT.SVG", pm::PictureFormat::Svg},
      {".svg", pm::PictureFormat::Svg},     {"plot.Svg", pm::PictureFormat::Svg},
      {"plot.png", pm::PictureFormat::Png}, {"plot", pm::PictureFormat::Png},
      {"svg", pm::PictureFormat::Png},      {"plot.svgz", pm::PictureFormat::Png},
      {"plot_svg", pm::PictureFormat::Png}, {"dir.svg/plot", pm::PictureFormat::Png},
      {"", pm::PictureFormat::Png},         {"plot.sv", pm::PictureFormat::Png},
  };
  for (const auto& [name, format] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PictureFormatForName(name), format);
  }
}

struct ClientPictureTest : LayerFixture {
  MessageCapture capture;
  // The process id keeps test runs going on at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tracely-client-picture-" + std::to_string(getpid()));

  void SetUp() override {
    LayerFixture::SetUp();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    LayerFixture::TearDown();
  }
  // Returns up to the first 8 bytes, the length of a PNG signature. Binary mode keeps its "\r\n"
  // as written, and gcount() cuts the result to what was read, so a file that cannot be opened
  // gives "".
  static std::string Start(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    return head.substr(0, static_cast<std::size_t>(in.gcount()));
  }
};

TEST_F(ClientPictureTest, TheNameChoosesTheFormatAndAFileThatCannotBeWrittenIsReported) {
  ASSERT_TRUE(SaveClientPicture((dir / "plot.png").string()));
  EXPECT_EQ(Start(dir / "plot.png"), "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(SaveClientPicture((dir / "plot.SVG").string()));
  EXPECT_EQ(Start(dir / "plot.SVG").substr(0, 5), "<?xml");
  // The format asked for wins over the name.
  ASSERT_TRUE(SaveClientPicture((dir / "asked.svg").string(), pm::PictureFormat::Png));
  // Skips the signature's first byte, 0x89, and compares the three letters after it.
  EXPECT_EQ(Start(dir / "asked.svg").substr(1, 3), "PNG");
  EXPECT_TRUE(capture.Messages().empty());

  // SetUp makes dir but not "none" within it, so the file cannot be created.
  const std::string nowhere = (dir / "none" / "plot.png").string();
  EXPECT_FALSE(SaveClientPicture(nowhere));
  // Comparing the whole list also proves that the failure is reported just once.
  EXPECT_EQ(
      capture.Messages(),
      (std::vector<ShownMessage>{{"Save Picture", "Cannot write the picture to " + nowhere}}));
}

}  // namespace
