#pragma once
// Tests' view of Extended's bits, and the hardware long double where it is
// the x87 format, to check the software type against it.

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "platform/Extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define KELVARAN_HARDWARE_X87 1
#else
#define KELVARAN_HARDWARE_X87 0
#endif

namespace kelvaran {

// x = significand * 2^(exponent - 16383 - 63), 1 - 16383 - 63 for denormals.
inline SoftExtended BitsOf(Extended x) {
#if KELVARAN_NATIVE_EXTENDED
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return SoftExtended::FromBits(significand, signExponent);
#else
  return x;
#endif
}

#if KELVARAN_HARDWARE_X87
// The register's 10 bytes; the padding stays zero.
inline long double ToHardware(SoftExtended x) {
  long double h = 0;
  const std::uint64_t significand = x.Significand();
  const std::uint16_t signExponent = x.SignExponent();
  std::memcpy(&h, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&h) + 8, &signExponent, 2);
  return h;
}

inline SoftExtended FromHardware(long double h) {
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &h, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&h) + 8, 2);
  return SoftExtended::FromBits(significand, signExponent);
}

// The hardware value as Extended, whichever Extended is.
inline Extended AsExtended(long double h) {
#if KELVARAN_NATIVE_EXTENDED
  return h;
#else
  return FromHardware(h);
#endif
}
#endif

}  // namespace kelvaran
