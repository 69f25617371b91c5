// Code page 932 through the conversion of Windows itself, which has the code page
// whatever the system's own code page is.
#include <windows.h>

#include "text/cp932.h"

namespace hvn::cp932 {

namespace {

constexpr UINT kCodePage = 932;

// The UTF-16 of `code`: one or two units.
int utf16_of(char32_t code, wchar_t units[2]) {
  if (code < 0x10000) {
    units[0] = static_cast<wchar_t>(code);
    return 1;
  }
  code -= 0x10000;
  units[0] = static_cast<wchar_t>(0xD800 + (code >> 10));
  units[1] = static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
  return 2;
}

}  // namespace

bool available() { return IsValidCodePage(kCodePage) != 0; }

std::size_t encode(char32_t code, char out[2]) {
  if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
  wchar_t units[2];
  int count = utf16_of(code, units);
  char buffer[8];
  BOOL defaulted = FALSE;
  // Without a best fit, a character the code page lacks comes out as the default
  // character and says so, instead of as a lookalike.
  int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, count, buffer,
                              sizeof buffer, nullptr, &defaulted);
  if (n <= 0 || n > 2 || defaulted) return 0;
  for (int i = 0; i < n; ++i) out[i] = buffer[i];
  return static_cast<std::size_t>(n);
}

char32_t decode(std::string_view bytes) {
  wchar_t units[4];
  int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                              static_cast<int>(bytes.size()), units, 4);
  if (n == 1) return units[0];
  return kNoCharacter;
}

}  // namespace hvn::cp932
