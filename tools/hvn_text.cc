#include "tools/hvn_text.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace hvn::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One open iconv conversion; glibc names code page 932 "CP932".
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "hvn_text: iconv cannot convert from %s to %s\n", from, to);
      std::exit(2);
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Appends the conversion of `in` to `out`. At a sequence iconv cannot take, calls
  // on_stop(offset, incomplete), which appends what stands for it and returns how many
  // bytes to pass over; 0 ends the conversion there. Returns the bytes consumed.
  template <class OnStop>
  std::size_t convert(std::string_view in, std::string& out, OnStop on_stop) {
    char* src = const_cast<char*>(in.data());  // iconv's signature; it only reads
    std::size_t left = in.size();
    while (left > 0) {
      char buffer[4096];
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      std::size_t done = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      std::size_t offset = static_cast<std::size_t>(src - in.data());
      std::size_t skip = on_stop(offset, errno == EINVAL);
      if (skip == 0) break;
      src += skip;
      left -= skip;
    }
    return static_cast<std::size_t>(src - in.data());
  }

 private:
  iconv_t cd_;
};

std::size_t line_at(std::string_view bytes, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

std::string hex_byte(unsigned char byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// The length of the valid UTF-8 character at the start of `bytes`, 0 if there is none.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t utf8_length(std::string_view bytes, char32_t& code) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.empty()) return 0;
  unsigned char lead = at(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    code = code << 6 | (at(i) & 0x3F);
  }
  return length;
}

// The offset of the first byte that breaks the reading, or npos when all of it reads.
std::size_t first_non_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t code;
    std::size_t length = utf8_length(bytes.substr(i), code);
    if (length == 0 || code == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::size_t first_non_shift_jis(std::string_view bytes) {
  std::size_t bad = bytes.find('\0');
  std::string ignored;
  Iconv("UTF-8", "CP932").convert(bytes, ignored, [&](std::size_t offset, bool) {
    bad = std::min(bad, offset);
    return std::size_t{0};
  });
  return bad;
}

}  // namespace

Classification classify(std::string_view bytes) {
  std::size_t not_utf8 = first_non_utf8(bytes);
  if (not_utf8 == std::string_view::npos) {
    bool ascii = std::all_of(bytes.begin(), bytes.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return {ascii ? Encoding::kAscii : Encoding::kUtf8};
  }
  std::size_t not_shift_jis = first_non_shift_jis(bytes);
  if (not_shift_jis == std::string_view::npos) return {Encoding::kShiftJis};
  return {Encoding::kNeither, line_at(bytes, not_utf8), line_at(bytes, not_shift_jis)};
}

std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis) {
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  std::vector<Problem> problems;
  shift_jis.clear();
  Iconv("CP932", "UTF-8").convert(utf8, shift_jis, [&](std::size_t offset, bool) {
    std::string_view rest = utf8.substr(offset);
    char32_t code;
    std::size_t length = utf8_length(rest, code);
    if (length == 0) {
      problems.push_back({line_at(utf8, offset), "byte " +
                          hex_byte(static_cast<unsigned char>(rest[0])) + " is not UTF-8"});
      return std::size_t{1};
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    problems.push_back({line_at(utf8, offset), "the character \"" +
                        std::string(rest.substr(0, length)) + "\" (" + name +
                        ") has no Shift-JIS form"});
    return length;
  });
  return problems;
}

std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8) {
  std::vector<Problem> problems;
  utf8.clear();
  Iconv("UTF-8", "CP932").convert(shift_jis, utf8, [&](std::size_t offset, bool) {
    problems.push_back({line_at(shift_jis, offset),
                        "byte " + hex_byte(static_cast<unsigned char>(shift_jis[offset])) +
                            " starts no Shift-JIS character: shown as U+FFFD"});
    utf8.append(kReplacement);
    return std::size_t{1};
  });
  return problems;
}

std::string ConsoleFilter::feed(std::string_view bytes) {
  held_.append(bytes);
  std::string out;
  std::size_t used = Iconv("UTF-8", "CP932").convert(held_, out, [&](std::size_t, bool incomplete) {
    if (incomplete) return std::size_t{0};  // the rest of the character is still to come
    out.append(kReplacement);
    return std::size_t{1};
  });
  held_.erase(0, used);
  return out;
}

std::string ConsoleFilter::finish() {
  std::string out = held_.empty() ? "" : std::string(kReplacement);
  held_.clear();
  return out;
}

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool run_console(int in, int out) {
  ConsoleFilter filter;
  for (;;) {
    char buffer[4096];
    ssize_t n = read(in, buffer, sizeof buffer);  // returns what has come so far
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return write_all(out, filter.finish());
    if (!write_all(out, filter.feed(std::string_view(buffer, static_cast<std::size_t>(n)))))
      return false;
  }
}

}  // namespace hvn::text
