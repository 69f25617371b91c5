// The field kinds every program holds its values in, with the assign and compare rules
// they share. All of them are bytes of fixed width: a record built from them has no
// padding, so its size is the sum of its fields and it can be read and written whole.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace hvn {

static_assert(sizeof("　") == 3 && "　"[0] == '\x81' && "　"[1] == '\x40',
              "build with -finput-charset=UTF-8 -fexec-charset=CP932");

// Text assign: bytes from the left; a shorter source leaves spaces, a longer one is cut.
// Inline: most sources are literals, and a known length turns it into a few stores.
inline void assign_text(std::span<char> target, std::string_view source) {
  std::size_t n = source.size() < target.size() ? source.size() : target.size();
  // A source that is the target's own first bytes is already in place.
  if (n > 0 && source.data() != target.data()) std::memcpy(target.data(), source.data(), n);
  if (n < target.size()) std::memset(target.data() + n, ' ', target.size() - n);
}
// Text compare: unsigned bytes from the left, the shorter side counting as padded with
// spaces. Negative, zero or positive as a is below, equal to or above b.
int compare_text(std::string_view a, std::string_view b);

// Eight bytes as one word, for the loops that run over every line read. The first of
// them is the word's lowest byte.
inline std::uint64_t eight_bytes(const char* p) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
inline constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
// True when one of the eight bytes of `word` is `byte`: x below has a zero byte exactly
// there, and subtracting 1 from each byte borrows into the high bit only from a zero.
inline bool has_byte(std::uint64_t word, char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
  return ((x - kOnes) & ~x & kHighBits) != 0;
}
// The length of `text` without its trailing spaces: 0 for a text of spaces only. Eight
// bytes at a time, most of a record being its padding: the last byte that is no space is
// the highest non-zero byte of the word xor spaces.
inline std::size_t trimmed_length(std::string_view text) {
  std::size_t n = text.size();
  for (; n >= 8; n -= 8)
    if (std::uint64_t other = eight_bytes(text.data() + n - 8) ^ kEightSpaces)
      return n - static_cast<std::size_t>(std::countl_zero(other)) / 8;
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}
// True when every byte is a space. Inline, eight bytes at a time: flags and lines are
// tested on every line read.
inline bool is_spaces(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (eight_bytes(text.data() + i) != kEightSpaces) return false;
  for (; i < text.size(); ++i)
    if (text[i] != ' ') return false;
  return true;
}
// Replaces each byte pair `from` in `text` by the pair `to`, testing every byte offset
// from the left, not character boundaries, and going on after each replaced pair. The
// verse list and the selection posts are both normalised by it, so that their texts
// compare alike: with the full-width space, 81 81 40 ("＝" then "@") gives 81 20 20.
void replace_pairs(std::span<char> text, std::string_view from, std::string_view to);

// A literal that fills a field of N bytes exactly: any other width fails the build, so
// every fixed text keeps the byte positions it was given.
template <std::size_t N, std::size_t M>
constexpr std::string_view exact(const char (&literal)[M]) {
  static_assert(M - 1 == N, "the literal does not fill its field");
  return {literal, N};
}

// A text field of N bytes: left-justified, space-padded, never decoded.
template <std::size_t N>
struct Text {
  std::array<char, N> bytes;

  Text() { bytes.fill(' '); }
  Text(std::string_view s) { *this = s; }
  Text& operator=(std::string_view s) {
    assign_text(bytes, s);
    return *this;
  }
  operator std::string_view() const { return {bytes.data(), N}; }
  std::string_view view() const { return *this; }
  // A text of the field's own width, as a flag word mostly is, needs no padding rule:
  // the programs test their flags on every line.
  bool operator==(std::string_view s) const {
    if (s.size() == N) return std::memcmp(bytes.data(), s.data(), N) == 0;
    return compare_text(view(), s) == 0;
  }
  template <std::size_t M>
  bool operator==(const Text<M>& other) const {
    // Two fields of one width, as names are compared slot by slot: a few word compares.
    if constexpr (M == N) return std::memcmp(bytes.data(), other.bytes.data(), N) == 0;
    return *this == other.view();
  }
  bool is_spaces() const { return hvn::is_spaces(view()); }
};

// A numeric text field of N ASCII digits, as it stands in a file record.
template <std::size_t N>
struct Digits {
  std::array<char, N> bytes;

  Digits() { bytes.fill('0'); }
  Digits(std::uint64_t v) { *this = v; }
  // Right-aligned with leading zeros; digits beyond N are dropped (1234 into 3 gives 234).
  Digits& operator=(std::uint64_t v) {
    for (std::size_t i = N; i-- > 0; v /= 10) bytes[i] = static_cast<char>('0' + v % 10);
    return *this;
  }
  template <std::size_t M>
  Digits& operator=(const Digits<M>& other) {
    return *this = other.value();
  }
  operator std::string_view() const { return {bytes.data(), N}; }
  // True when every byte is an ASCII digit; a space is not one.
  bool is_numeric() const {
    for (char c : bytes)
      if (c < '0' || c > '9') return false;
    return true;
  }
  // The value its digits spell. Only meaningful when is_numeric(); a byte that is no
  // digit then counts as 0.
  std::uint64_t value() const {
    std::uint64_t v = 0;
    for (char c : bytes) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    return v;
  }
};

// A counter of N decimal digits, 0 to 10^N - 1. Arithmetic keeps the low-order N digits,
// as an assignment to a numeric field does; where that would hide something, the
// program guards the counter itself.
template <std::size_t N>
class Counter {
  static_assert(N >= 1 && N <= 9);

 public:
  static constexpr std::uint32_t kModulus = [] {
    std::uint32_t m = 1;
    for (std::size_t i = 0; i < N; ++i) m *= 10;
    return m;
  }();
  static constexpr std::uint32_t kMax = kModulus - 1;

  Counter() = default;
  Counter(std::uint64_t v) : value_(static_cast<Storage>(v % kModulus)) {}
  operator std::uint32_t() const { return value_; }
  Counter& operator+=(std::uint64_t v) { return *this = value_ + v % kModulus; }
  Counter& operator-=(std::uint64_t v) { return *this = value_ + kModulus - v % kModulus; }
  // Without a division: loop positions step on every byte of a line.
  Counter& operator++() {
    value_ = value_ == kMax ? 0 : value_ + 1;
    return *this;
  }
  Counter& operator--() {
    value_ = value_ == 0 ? kMax : value_ - 1;
    return *this;
  }

 private:
  // The smallest that holds N digits: a table of one-digit flags takes a byte per flag,
  // so the programs' tables fill fewer pages.
  using Storage = std::conditional_t<(N <= 2), std::uint8_t,
                                     std::conditional_t<(N <= 4), std::uint16_t, std::uint32_t>>;
  Storage value_ = 0;
};

// A zero-suppressed display field of N positions: right-aligned, leading zeros shown as
// spaces, the last position always a digit (into 3: 0 gives "  0", 45 " 45", 1234 "234").
template <std::size_t N>
struct ZeroSuppressed {
  std::array<char, N> bytes;

  ZeroSuppressed() { *this = 0; }
  ZeroSuppressed& operator=(std::uint64_t v) {
    v %= Counter<N>::kModulus;
    for (std::size_t i = N; i-- > 0; v /= 10)
      bytes[i] = (v == 0 && i + 1 < N) ? ' ' : static_cast<char>('0' + v % 10);
    return *this;
  }
  operator std::string_view() const { return {bytes.data(), N}; }
};

// A fixed table of N entries indexed from 1, as the data names read: KAIKU_TABLE[KCNT].
// An index outside 1..N is a fault in the program and stops it at once.
template <class T, std::size_t N>
struct Table {
  std::array<T, N> entries;

  static constexpr std::size_t size() { return N; }
  T& operator[](std::size_t i) {
    if (i < 1 || i > N) std::abort();
    return entries[i - 1];
  }
  const T& operator[](std::size_t i) const {
    if (i < 1 || i > N) std::abort();
    return entries[i - 1];
  }
};

// A record (a struct of the fields above) as its bytes: it behaves as one text field.
template <class R>
std::span<char, sizeof(R)> bytes_of(R& record) {
  static_assert(alignof(R) == 1 && std::is_trivially_copyable_v<R>, "not a record of fields");
  return std::span<char, sizeof(R)>(reinterpret_cast<char*>(&record), sizeof(R));
}
template <class R>
std::string_view text_of(const R& record) {
  static_assert(alignof(R) == 1 && std::is_trivially_copyable_v<R>, "not a record of fields");
  return {reinterpret_cast<const char*>(&record), sizeof(R)};
}
// Sets every byte of a record to a space.
template <class R>
void fill_spaces(R& record) {
  assign_text(bytes_of(record), {});
}

}  // namespace hvn
