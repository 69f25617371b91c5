// Copies a C++ source file, turning every narrow string or character literal that holds
// UTF-8 text into the same text in Shift-JIS (code page 932), written as octal escapes.
// The fuzz build needs it: clang compiles literals only as UTF-8, while the programs'
// texts must be Shift-JIS bytes, which g++ makes with -fexec-charset=CP932.
//   cp932_literals IN OUT
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

bool is_identifier_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Shift-JIS bytes of a run of UTF-8 text, or false when a character has no such form.
bool to_cp932(std::string_view utf8, std::string& out) {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(utf8);
  char* inp = in.data();
  std::size_t inleft = in.size();
  char buffer[256];
  while (inleft > 0) {
    char* outp = buffer;
    std::size_t outleft = sizeof buffer;
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1) &&
        outp == buffer)
      return false;
    out.append(buffer, outp);
  }
  return true;
}

void append_octal(std::string& out, unsigned char c) {
  out += '\\';
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cp932_literals IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cp932_literals: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  std::size_t line = 1;
  std::size_t i = 0;
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s:%zu: %s\n", argv[1], line, what);
    return 1;
  };

  while (i < src.size()) {
    char c = src[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {  // line comment
      std::size_t end = src.find('\n', i);
      if (end == std::string::npos) end = src.size();
      out.append(src, i, end - i);
      i = end;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {  // block comment
      std::size_t end = src.find("*/", i + 2);
      end = end == std::string::npos ? src.size() : end + 2;
      for (std::size_t k = i; k < end; ++k) line += src[k] == '\n';
      out.append(src, i, end - i);
      i = end;
      continue;
    }
    if (c != '"' && c != '\'') {
      out += c;
      ++i;
      continue;
    }

    // The identifier right before the quote is the literal's prefix, if any.
    std::size_t start = i;
    while (start > 0 && is_identifier_byte(src[start - 1])) --start;
    std::string_view prefix(src.data() + start, i - start);
    if (c == '\'' && !prefix.empty() && prefix[0] >= '0' && prefix[0] <= '9') {
      out += c;  // a digit separator
      ++i;
      continue;
    }
    if (c == '"' && !prefix.empty() && prefix.back() == 'R') {  // raw: no escapes
      std::size_t open = src.find('(', i);
      if (open == std::string::npos) return fail("raw string without (");
      std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
      std::size_t end = src.find(close, open);
      if (end == std::string::npos) return fail("raw string without its end");
      end += close.size();
      for (std::size_t k = i; k < end; ++k) {
        if (static_cast<unsigned char>(src[k]) >= 0x80)
          return fail("raw string with non-ASCII text");
        line += src[k] == '\n';
      }
      out.append(src, i, end - i);
      i = end;
      continue;
    }
    bool narrow = prefix != "u8" && prefix != "u" && prefix != "U" && prefix != "L";

    out += c;
    ++i;
    while (i < src.size() && src[i] != c) {
      if (src[i] == '\\' && i + 1 < src.size()) {
        out.append(src, i, 2);
        i += 2;
      } else if (static_cast<unsigned char>(src[i]) >= 0x80 && narrow) {
        std::size_t end = i;
        while (end < src.size() && static_cast<unsigned char>(src[end]) >= 0x80) ++end;
        std::string bytes;
        if (!to_cp932(std::string_view(src).substr(i, end - i), bytes))
          return fail("text without a Shift-JIS form");
        for (unsigned char b : bytes) append_octal(out, b);
        i = end;
      } else {
        if (src[i] == '\n') return fail("line end inside a literal");
        out += src[i++];
      }
    }
    if (i < src.size()) out += src[i++];
  }

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out;
  return file ? 0 : 1;
}
