// Code page 932 through glibc's iconv, which names it "CP932".
#include <iconv.h>

#include "text/cp932.h"

namespace hvn::cp932 {

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

// One conversion each way, opened at the first use and kept: the programs' text is
// converted a character at a time, and opening costs far more than converting.
iconv_t to_cp932() {
  static iconv_t cd = iconv_open("CP932", "UTF-32LE");
  return cd;
}

iconv_t from_cp932() {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  return cd;
}

// Converts all of `in` or nothing; returns the bytes written to `out`, 0 on failure.
std::size_t convert(iconv_t cd, const char* in, std::size_t in_size, char* out,
                    std::size_t out_size) {
  if (cd == kClosed) return 0;
  char* src = const_cast<char*>(in);  // iconv's signature; it only reads
  char* dst = out;
  std::size_t left = in_size, room = out_size;
  std::size_t done = iconv(cd, &src, &left, &dst, &room);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // no state carried to the next call
  if (done == static_cast<std::size_t>(-1) || left != 0) return 0;
  return static_cast<std::size_t>(dst - out);
}

}  // namespace

bool available() { return to_cp932() != kClosed && from_cp932() != kClosed; }

std::size_t encode(char32_t code, char out[2]) {
  const char in[4] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8 & 0xFF),
                      static_cast<char>(code >> 16 & 0xFF), static_cast<char>(code >> 24)};
  char buffer[8];
  // glibc passes over some characters (the tag characters) without a word: nothing
  // written is no form too.
  std::size_t n = convert(to_cp932(), in, sizeof in, buffer, sizeof buffer);
  if (n == 0 || n > 2) return 0;
  for (std::size_t i = 0; i < n; ++i) out[i] = buffer[i];
  return n;
}

char32_t decode(std::string_view bytes) {
  unsigned char buffer[8];
  std::size_t n = convert(from_cp932(), bytes.data(), bytes.size(),
                          reinterpret_cast<char*>(buffer), sizeof buffer);
  if (n != 4) return kNoCharacter;
  return static_cast<char32_t>(buffer[0] | buffer[1] << 8 | buffer[2] << 16) |
         static_cast<char32_t>(buffer[3]) << 24;
}

}  // namespace hvn::cp932
