// kelvaran-make-icon: writes the program's picture as a PNG file, enlarged
// by a whole factor for the larger desktop icon sizes.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "samplegen/ProgramPicture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("Usage: kelvaran-make-icon FILE.png [SCALE]\n", stderr);
    return 2;
  }
  const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
  if (scale < 1 || scale > 64) {
    std::fputs("kelvaran-make-icon: SCALE must be a whole number from 1 to 64\n", stderr);
    return 2;
  }
  const std::string png = kelvaran::ProgramPicturePng(scale);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "kelvaran-make-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
