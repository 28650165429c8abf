/*
 * Builds the About dialog in code at fixed coordinates: a bevelled panel holding the picture,
 * name, version and statement, with an OK button below it. The constructor derives one scale
 * factor from the screen's resolution and passes positions, sizes and font heights through it, so
 * the parts keep their proportions. Widgets are parented to the dialog or the panel, which delete
 * them. The picture comes from generated pixels, not from an image file.
 */
#include "app/About.h"

#include <QFontDatabase>
#include <QFrame>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "app/MadForm.h"
#include "samplegen/ProgramPicture.h"
#include "Version.h"

namespace kelvaran {

namespace {

// A panel with a raised inner and a lowered outer bevel.
class BevelPanel : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor light(255, 255, 255), shadow(160, 160, 160);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // Top and left take one colour, bottom and right the other, so swapping the two turns a raised
    // edge into a lowered one. The second pen draws last and therefore owns the two corners both
    // colours touch.
    auto bevel = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
      p.setPen(topLeft);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(bottomRight);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    };
    bevel(outer, shadow, light);  // lowered
    bevel(inner, light, shadow);  // raised
  }
};

// "MS Sans Serif" by character height. Debian's is a bitmap face with
// one regular strike for 11-px characters; other sizes and bold take Tahoma,
// its scalable relative.
QFont DialogFont(int charHeight, bool bold) {
  const QString family = "MS Sans Serif";
  // At 96 dpi the 11-pixel regular text stays in the bitmap face; at 120 dpi it becomes
  // round(13.75) = 14 pixels and goes to Tahoma. If the family is not installed, the name is still
  // requested below and Qt substitutes a font.
  if (QFontDatabase::hasFamily(family) && !QFontDatabase::isSmoothlyScalable(family) &&
      (bold || charHeight != 11))
    return PixelFont("Tahoma", charHeight, bold);
  return PixelFont(family, charHeight, bold);
}

}  // namespace

QImage ProgramPictureImage() {
  const auto pixels = ProgramPicturePixels();
  QImage image(ProgramPictureSize, ProgramPictureSize, QImage::Format_RGB888);
  for (int y = 0; y < ProgramPictureSize; ++y) {
    // Copied row by row because QImage may pad its scan lines, while the source rows are packed at
    // three bytes a pixel.
    std::copy_n(pixels.data() + y * ProgramPictureSize * 3, ProgramPictureSize * 3, image.scanLine(y));
  }
  return image;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  // Laid out for 96 dots per inch; scaled to the screen's resolution.
  const qreal scale = std::max<qreal>(1.0, logicalDpiY() / 96.0);
  auto S = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  auto B = [&S](int l, int t, int w, int h) { return QRect(S(l), S(t), S(w), S(h)); };
  setObjectName("AboutBox");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(S(416), S(216));
  setFont(DialogFont(S(11), false));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));  // the system's window colour
  setPalette(pal);
  setAutoFillBackground(true);

  auto* panel = new BevelPanel(this);
  panel->setObjectName("Panel1");
  panel->setGeometry(B(8, 8, 401, 169));

  auto* icon = new QLabel(panel);
  icon->setObjectName("ProgramIcon");
  // Children of the panel are placed from the panel's corner, not the dialog's; the OK button
  // further down uses dialog coordinates.
  icon->setGeometry(B(8, 8, 65, 57));
  icon->setScaledContents(true);
  icon->setPixmap(QPixmap::fromImage(ProgramPictureImage()));

  auto* name = new QLabel("Kelvaran", panel);
  name->setObjectName("ProductName");
  name->setGeometry(B(84, 13, 305, 20));
  name->setFont(DialogFont(S(16), true));

  auto* version = new QLabel(QString("Version ") + kelvaran::Version, panel);
  version->setObjectName("ProductVersion");
  version->setGeometry(B(95, 33, 53, 13));

  auto* comments = new QLabel(QString(AboutComments).replace("\r\n", "\n"), panel);
  comments->setObjectName("Comments");
  comments->setGeometry(B(8, 74, 381, 78));
  comments->setWordWrap(true);
  comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setGeometry(B(334, 183, 75, 25));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::OKButtonClick() { done(QDialog::Accepted); }

}  // namespace kelvaran
