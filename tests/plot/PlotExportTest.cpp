// Plot files: the PNG is the window's canvas on an image, the SVG draws back
// to nearly the same pixels, and bad requests leave the disk as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>

#include "platform/Errors.h"
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "plot/qt/PlotExport.h"
#include "PlotFixtures.h"
#include "image/PngEncoder.h"
#include "plot/qt/QtCanvas.h"

namespace kelvaran {
namespace {

const plotfixtures::PlotMeasurement& Room() {
  // The import and analysis of 2001 points run once and are shared by the tests, which only read
  // the result. The lines go straight to the session, so no file has to exist at this path; it
  // only supplies the name for the title.
  static const auto m = plotfixtures::ImportedRoomResponse(2001, "/home/me/rooms/room.txt");
  return m;
}

// What the window's Export writes: its plot, with the title line when asked.
PlotInput ExportInput(bool title) {
  const plotfixtures::PlotMeasurement& m = Room();
  PlotInput input = plotfixtures::InputOf(m);
  // Without results the input is the empty one that paints a white box, and it gets no title
  // either.
  if (title && m.Status == StatusOk) {
    input.Title = PlotTitleText(PlotTitleFor(m.Path, m.Figures.LowLimit, m.Figures.HighLimit));
  }
  return input;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty. The checks compare with non-empty text, so a lost
  // file still fails them.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // ASSERT leaves only this function, not the calling test, and needs a void return type. The file
  // is closed, and its data flushed, when f goes out of scope.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(PlotExport, PngIsTheWindowCanvasOnAnImage) {
  QTemporaryDir dir;
  const PlotInput input = ExportInput(false);
  QImage painted(844, 244, QImage::Format_RGB32);
  {
    // The scope ends the canvas first and the painter after it, so all drawing is on the image
    // before it is compared. The image starts with undefined pixels, so a match also needs the
    // plot to paint its whole area.
    QPainter painter(&painted);
    QtCanvas canvas(painter, PlotFont());
    PaintFrequencyResponse(canvas, input, 844, 244);
  }
  // The upper-case extension has to select PNG as well.
  const QString path = dir.filePath("room.PNG");
  ExportPlot(path, input, PlotFont(), 844, 244);
  const QImage read(path);
  EXPECT_EQ(read.size(), QSize(844, 244));
  // The file may hold a palette, so it is converted to the painted image's format before the
  // comparison.
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), painted);
}

TEST(PlotExport, PngAtADevicePixelRatioHasThatManyMorePixels) {
  const QImage image = PlotImage(ExportInput(false), PlotFont(), 400, 150, 2.0);
  EXPECT_EQ(image.size(), QSize(800, 300));
  EXPECT_EQ(image.devicePixelRatio(), 2.0);
}

TEST(PlotExport, TitleLineChangesOnlyTheTopOfThePlot) {
  const QImage plain = PlotImage(ExportInput(false), PlotFont(), 844, 244);
  const QImage titled = PlotImage(ExportInput(true), PlotFont(), 844, 244);
  // Guards the next check: if no title were drawn, the lower parts would match without proving
  // anything. The copies cover rows 30 to 243, the rest of the 244.
  EXPECT_NE(plain, titled);
  EXPECT_EQ(plain.copy(0, 30, 844, 214), titled.copy(0, 30, 844, 214));
}

TEST(PlotExport, SvgDrawsBackToThePngWithinASmallTolerance) {
  const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  QTemporaryDir dir;
  const PlotInput input = ExportInput(true);
  const QString svg = dir.filePath("room.svg");
  const QString drawn = dir.filePath("drawn.png");
  ExportPlot(svg, input, PlotFont(), 844, 244);
  // execute() waits for the converter and returns its exit code, or a negative value if it could
  // not start or crashed, so the drawn file is read only after success.
  ASSERT_EQ(QProcess::execute(rsvg, {svg, "-o", drawn}), 0);
  const QImage fromSvg = QImage(drawn).convertToFormat(QImage::Format_RGB32);
  const QImage png = PlotImage(input, PlotFont(), 844, 244);
  ASSERT_EQ(fromSvg.size(), png.size());
  // Antialiased edges and glyphs differ a little; a shifted or missing
  // curve, label or band differs a lot.
  long long total = 0;
  int far = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      const QRgb a = png.pixel(x, y), b = fromSvg.pixel(x, y);
      // The largest of the three channel differences stands for the pixel, so a change of colour
      // at equal brightness is not averaged away.
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      total += d;
      far += d > 128;
    }
  }
  const double pixels = png.width() * png.height();
  EXPECT_LT(total / pixels, 5.0) << "mean difference per pixel";
  // Of 844 * 244 = 205936 pixels at most 1029 may be far apart. The mean alone could hide a small
  // missing label among all the white.
  EXPECT_LT(far / pixels, 0.005) << "share of pixels far apart";
}

// A palette while the colours fit in one, RGB beyond; either way every
// pixel reads back as it was, whatever the row stride.
TEST(PngEncoder, EveryPixelReadsBackWithAPaletteOrWithout) {
  struct Case {
    const char* name;
    int colours;
    char colourType;  // IHDR: 3 palette, 2 RGB
  };
  for (const Case& c : {Case{"two colours", 2, 3}, Case{"256 colours", 256, 3}, Case{"257 colours", 257, 2}}) {
    SCOPED_TRACE(c.name);
    QImage image(37, 70, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // 37 * 70 = 2590 pixels go through even 257 colours ten times. Colour 256 has red 0 and
        // green 1792 & 255 = 0, so only its blue of 1 sets it apart from colour 0.
        const int k = (y * image.width() + x) % c.colours;
        image.setPixel(x, y, qRgb(k & 0xff, (k * 7) & 0xff, k >> 8));
      }
    }
    // Columns 0 and 36 are cut off. The encoder starts one word in and steps 37 words per row, so
    // mixing up width and stride would bring those columns in or shear the picture.
    const QImage inner = image.copy(1, 0, 35, 70);
    // Rows of the larger image, 37 words apart, 35 pixels used.
    const std::string png = EncodePng(35, 70, reinterpret_cast<const std::uint32_t*>(image.constBits()) + 1,
                                      image.bytesPerLine() / 4);
    // The colour type sits at byte 25: 8 of signature, 4 of chunk length, 4 of chunk type, 4 each
    // of width and height, and 1 of bit depth come before it.
    EXPECT_EQ(png[25], c.colourType);
    const QImage read = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), inner);
  }
}

// The icons' stored blocks hold 65535 bytes each but the last, which is
// marked final however long it is: rows of 1456 RGB pixels are 4369 bytes,
// so 15 of them fill a block exactly.
TEST(PngEncoder, StoredBlocksEndWhereTheRowsEnd) {
  for (const int height : {1, 14, 15, 16, 30, 31}) {
    SCOPED_TRACE(height);
    QImage image(1456, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x & 0xff, y, (x >> 8) * 30));
    }
    const std::string png = EncodePng(image.width(), height, reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                      image.bytesPerLine() / 4, {.Palette = false, .Compression = PngCompression::Stored});
    EXPECT_EQ(png[25], '\x02');
    const QImage read = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image);

    // IHDR ends at 33; IDAT's data follows its length and type.
    const auto byte = [&png](std::size_t at) { return static_cast<unsigned char>(png.at(at)); };
    const std::size_t idat = 33;
    ASSERT_EQ(png.substr(idat + 4, 4), "IDAT");
    const std::size_t size = std::size_t{byte(idat)} << 24 | byte(idat + 1) << 16 | byte(idat + 2) << 8 | byte(idat + 3);
    const std::size_t raw = static_cast<std::size_t>(height) * (1456 * 3 + 1);
    std::size_t at = idat + 8 + 2, stored = 0;
    std::vector<std::size_t> blocks;
    for (bool final = false; !final;) {
      final = byte(at) == 1;
      const std::size_t length = byte(at + 1) | byte(at + 2) << 8;
      EXPECT_EQ((byte(at + 3) | byte(at + 4) << 8), 0xffff - length);
      blocks.push_back(length);
      stored += length;
      at += 5 + length;
    }
    EXPECT_EQ(stored, raw);
    EXPECT_EQ(blocks.size(), (raw + 65534) / 65535);
    for (std::size_t k = 0; k + 1 < blocks.size(); ++k) EXPECT_EQ(blocks[k], 65535u);
    EXPECT_EQ(at + 4, idat + 8 + size);  // then only the Adler-32
  }
}

// Each request fails with a message naming the problem, and the folder
// holds afterwards what it held before: the old file intact, nothing new.
TEST(PlotExport, BadRequestsLeaveTheFolderAsItWas) {
  struct Case {
    const char* name;
    const char* file;  // under the scratch folder
    int width, height;
    const char* message;
  };
  const Case cases[] = {
      {"unknown extension", "plot.jpg", 844, 244, "should end in .png or .svg"},
      {"no extension", "plot", 844, 244, "should end in .png or .svg"},
      {"zero width", "old.png", 0, 244, "The plot size 0 x 244 is out of range"},
      {"negative height", "old.svg", 844, -5, "The plot size 844 x -5 is out of range"},
      {"too wide", "old.png", 16385, 244, "each side takes 1 to 16384 pixels"},
      {"missing folder", "none/plot.png", 844, 244, "No such file or directory"},
      {"folder is a file", "old.png/plot.png", 844, 244, "Not a directory"},
      {"target is a folder", "sub.png", 844, 244, "It is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // The old files hold plain text, not images; only their bytes matter. The size cases aim at
    // these names, so opening the target before checking the size would show up as lost content.
    WriteAll(dir.filePath("old.png"), "old png");
    WriteAll(dir.filePath("old.svg"), "old svg");
    QDir(dir.path()).mkdir("sub.png");
    // Hidden entries are listed too, so a temporary file left behind under a dotted name is
    // noticed.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    try {
      ExportPlot(dir.filePath(c.file), ExportInput(false), PlotFont(), c.width, c.height);
      // Reached only if the export accepts the request. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(ReadAll(dir.filePath("old.png")), "old png");
    EXPECT_EQ(ReadAll(dir.filePath("old.svg")), "old svg");
  }
}

// A full disk, as a file-size limit: the write fails part way.
TEST(PlotExport, FullDiskKeepsTheOldFileAndLeavesNoPart) {
  QTemporaryDir dir;
  const QString path = dir.filePath("room.svg");
  WriteAll(path, "old svg");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the export can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it again
  // afterwards. The SVG must be longer than 4096 bytes for the write to fail.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    ExportPlot(path, ExportInput(false), PlotFont(), 844, 244);
  } catch (const FileError& e) {
    message = e.what();
  }
  // Limit and handler are put back before the checks, so anything the test framework writes is no
  // longer restricted. If nothing was thrown, message is empty and the first check fails.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(message.find("room.svg"), std::string::npos) << message;
  EXPECT_EQ(ReadAll(path), "old svg");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"room.svg"});
}

}  // namespace
}  // namespace kelvaran

int main(int argc, char** argv) {
  // Qt picks its platform when the application object is constructed, so this has to come first.
  // The tests then run without a display, whatever the environment says.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts and text drawing need a QGuiApplication, so it has to exist before the first test and
  // outlive the last.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
