// Pictures of windows as PNG and SVG files: the pels that show of the window, the right
// way up, children included, and the errors of a window on no surface and of a file that
// cannot be written.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>
#include <string>

#include "fixture.h"
#include "platform/error_codes.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/probe.h"

namespace {

using namespace pmtest;
using pm::probe::SurfacePixel;

constexpr std::int32_t kWidth = 120;
constexpr std::int32_t kHeight = 90;

class PictureTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(pm::RegisterClass(hab, "PictureClient", &pm::DefWindowProc, 0, 0));
    // The scroll bar below the client puts the client's origin above the surface's.
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, pm::FCF_HORZSCROLL, "PictureClient", "", 0, 0,
                                &client);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(pm::SetWindowPos(frame, {}, 0, 0, kWidth, kHeight + 40,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_NOREDRAW));
    pm::RectL r;
    ASSERT_TRUE(pm::QueryWindowRect(client, &r));
    size = {r.xRight, r.yTop};
    ASSERT_LT(size.cy, kHeight + 40);
    ps = pm::CreatePS(hab, pm::OpenWindowDC(client), {0, 0}, pm::PU_PELS | pm::GPIA_ASSOC);
    ASSERT_TRUE(ps);
    pm::FillRect(ps, {0, 0, size.cx, size.cy}, pm::CLR_BLACK);
    // A child in the lower-left corner, drawn by its own space into the same surface.
    child = pm::CreateWindow(client, "PictureClient", "", pm::WS_VISIBLE, 0, 0, 20, 30, client,
                             pm::HWND_TOP, 1);
    ASSERT_TRUE(child);
    const pm::Hps childPs = pm::GetPS(child);
    pm::FillRect(childPs, {0, 0, 20, 30}, pm::CLR_GREEN);
    pm::ReleasePS(childPs);
    // A mark that tells up from down and left from right.
    pm::SetColor(ps, pm::CLR_RED);
    pm::Move(ps, {size.cx - 1, size.cy - 1});
    pm::Line(ps, {size.cx - 10, size.cy - 1});
    pm::SetColor(ps, pm::CLR_BLUE);
    pm::Move(ps, {30, 5});
    pm::Line(ps, {size.cx - 1, 60});
  }
  void TearDown() override {
    pm::DestroyWindow(frame);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    LayerTest::TearDown();
  }

  // Every pel of the window as the surface holds it, top row first.
  QImage Expected(pm::Hwnd window, pm::SizeL s) {
    QImage image(s.cx, s.cy, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < s.cy; ++y)
      for (std::int32_t x = 0; x < s.cx; ++x)
        image.setPixel(x, s.cy - 1 - y, *SurfacePixel(window, {x, y}));
    return image;
  }
  std::string Path(const std::string& name) {
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }

  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("tracely-picture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  pm::Hwnd frame;
  pm::Hwnd client;
  pm::Hwnd child;
  pm::Hps ps;
  pm::SizeL size;
};

QImage Rendered(const std::string& path) {
  QSvgRenderer svg(QString::fromStdString(path));
  if (!svg.isValid()) return {};
  QImage image(svg.viewBox().size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  svg.render(&painter);
  return image;
}

TEST_F(PictureTest, PngAndSvgHoldThePelsThatShowOfTheWindowTheRightWayUp) {
  const QImage expected = Expected(client, size);
  ASSERT_EQ(expected.pixel(0, size.cy - 1) & 0xFFFFFF, 0x00FF00u) << "the child's pels";
  ASSERT_EQ(expected.pixel(size.cx - 1, 0) & 0xFFFFFF, 0xFF0000u);

  ASSERT_TRUE(pm::SaveWindowPicture(client, Path("client.png"), pm::PictureFormat::Png));
  QImage png(QString::fromStdString(Path("client.png")));
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), expected);

  ASSERT_TRUE(pm::SaveWindowPicture(client, Path("client.svg"), pm::PictureFormat::Svg));
  EXPECT_EQ(Rendered(Path("client.svg")), expected);

  // A child's picture is its own rectangle only.
  ASSERT_TRUE(pm::SaveWindowPicture(child, Path("child.png"), pm::PictureFormat::Png));
  QImage childPng(QString::fromStdString(Path("child.png")));
  EXPECT_EQ(childPng.convertToFormat(QImage::Format_RGB32), Expected(child, {20, 30}));
}

TEST_F(PictureTest, AWindowOnNoSurfaceAndAFileThatCannotBeWrittenFailWithTheirErrors) {
  const std::string nowhere = Path("no-such-folder") + "/x";
  for (const pm::PictureFormat format : {pm::PictureFormat::Png, pm::PictureFormat::Svg}) {
    SCOPED_TRACE(format == pm::PictureFormat::Png ? "PNG" : "SVG");
    EXPECT_FALSE(pm::SaveWindowPicture({}, Path("none"), format));
    EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_INVALID_HWND);
    EXPECT_FALSE(pm::SaveWindowPicture(client, nowhere, format));
    EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_PICTURE_NOT_WRITTEN);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
  }
  EXPECT_FALSE(std::filesystem::exists(Path("none")));
}

}  // namespace
