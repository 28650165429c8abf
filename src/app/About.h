#pragma once
// The About box: program picture, name, version and a short statement.

#include <QDialog>
#include <QImage>

namespace kelvaran {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

 public slots:
  void OKButtonClick();
};

// The 32 x 32 program picture, also the window icon.
QImage ProgramPictureImage();

inline constexpr const char* AboutComments =
    "This program calculates basic frequency response statistics based on Room EQ Wizard "
    "measurements, exported from REW as TXT files.\r\n\r\n"
    "This is free third-party software. No warranty, All liabilities disclaimed. Not affiliated "
    "with Room EQ Wizard software or its author. The program merely calculates statistics "
    "extracted from exported REW measurement txt files.";

}  // namespace kelvaran
