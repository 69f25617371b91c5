#include "text/conversion.h"

#include <cstdio>
#include <utility>

#include "text/cp932.h"
#include "text/shift_jis.h"

namespace hvn::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kGeta = "\x81\xAC";             // 〓 in Shift-JIS
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Passed for a byte that starts no character.
constexpr char32_t kInvalid = 0xFFFFFFFE;
// Passed as the place of a character that began in an earlier piece of the input.
constexpr std::size_t kEarlier = static_cast<std::size_t>(-1);

// C0 and C1, DEL included; TAB and the line ends are the callers' to keep.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Characters that show nothing, or turn what follows them (direction marks): a message
// names them by their code alone, and no copy keeps them.
bool displays_nothing(char32_t c) {
  static constexpr struct {
    char32_t first, last;
  } kRanges[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
                 {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x2028, 0x202E},
                 {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
                 {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
                 {0xE0000, 0xE0FFF}};  // the tag characters and the variation selectors
  for (const auto& r : kRanges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

// The forms a browser writes for one Shift-JIS character that code page 932 gives
// another code (〜 for ～): each taken as the code page's own. ¥ and ‾ are the Shift-JIS
// characters 5C and 7E, which code page 932 reads as \ and ~.
char32_t board_form(char32_t c) {
  static constexpr struct {
    char32_t from, to;
  } kForms[] = {{0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00A5, 0x005C}, {0x00AC, 0xFFE2},
                {0x2014, 0x2015}, {0x2016, 0x2225}, {0x203E, 0x007E}, {0x2212, 0xFF0D},
                {0x301C, 0xFF5E}};
  for (const auto& f : kForms)
    if (c == f.from) return f.to;
  return c;
}

// Whether the form code page 932 gives is one character as the programs read Shift-JIS:
// ASCII, a half-width katakana, or a lead byte and its trail. Windows writes U+F8F0 to
// U+F8F3 as the single bytes A0, FD, FE and FF, which are none: on both systems alike,
// such a character has no form.
bool whole_character(const char* bytes, std::size_t n) {
  auto first = static_cast<unsigned char>(bytes[0]);
  if (n == 2) return is_lead_byte(first);
  return first < 0x80 || (first >= 0xA1 && first <= 0xDF);
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A control character's mark in the Control Pictures block: ␀ to ␟, ␡; U+FFFD for C1,
// which has none.
void append_picture(std::string& out, char32_t c) {
  if (c < 0x20)
    append_utf8(out, 0x2400 + c);
  else if (c == 0x7F)
    append_utf8(out, 0x2421);
  else
    out.append(kReplacement);
}

std::string code_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string byte_name(std::string_view raw) {
  char name[4];
  std::snprintf(name, sizeof name, "%02X", static_cast<unsigned char>(raw[0]));
  return name;
}

// The UTF-8 character at the start of `bytes` (not empty): its length and code; length 1
// and kInvalid for a byte that starts none (overlong forms, surrogates, above U+10FFFF);
// length 0 when `bytes` ends before the character does.
struct Utf8Step {
  std::size_t length;
  char32_t code;
};

Utf8Step utf8_step(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  std::size_t length;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xC2 && lead <= 0xDF) {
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
    return {1, kInvalid};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {0, 0};
    bool in_range = i == 1 ? at(i) >= low && at(i) <= high : at(i) >= 0x80 && at(i) <= 0xBF;
    if (!in_range) return {1, kInvalid};
    code = code << 6 | (at(i) & 0x3F);
  }
  return {length, code};
}

// Cuts `bytes` into UTF-8 characters and calls on_char(code, raw, at) for each: `raw` its
// bytes, `at` its place in `bytes` (kEarlier when it began in an earlier piece). An
// incomplete character at the end waits in `held` (at most 3 bytes) for the next piece.
template <class OnChar>
void each_utf8(std::string& held, std::string_view bytes, OnChar on_char) {
  while (!held.empty()) {
    if (bytes.empty()) return;
    std::size_t took = std::min<std::size_t>(4 - held.size(), bytes.size());
    std::string joined = held + std::string(bytes.substr(0, took));
    Utf8Step step = utf8_step(joined);
    if (step.length == 0) {  // only when all of `bytes` was taken
      held = joined;
      return;
    }
    on_char(step.code, std::string_view(joined).substr(0, step.length), kEarlier);
    if (step.length >= held.size()) {
      bytes.remove_prefix(step.length - held.size());
      held.clear();
    } else {
      held.erase(0, step.length);  // the held bytes after a broken lead, read again
    }
  }
  std::size_t i = 0;
  while (i < bytes.size()) {
    Utf8Step step = utf8_step(bytes.substr(i));
    if (step.length == 0) {
      held.assign(bytes.substr(i));
      return;
    }
    on_char(step.code, bytes.substr(i, step.length), i);
    i += step.length;
  }
}

// The same for Shift-JIS: a lead byte and its trail form a character when code page 932
// says so, else the lead byte starts none and the trail byte is read again. A lead byte
// at the end waits in `held`.
template <class OnChar>
void each_shift_jis(std::string& held, std::string_view bytes, OnChar on_char) {
  std::size_t i = 0;
  if (!held.empty()) {
    if (bytes.empty()) return;
    std::string pair = held + bytes[0];
    char32_t code = cp932::decode(pair);
    if (code != cp932::kNoCharacter) {
      on_char(code, std::string_view(pair), kEarlier);
      i = 1;
    } else {
      on_char(kInvalid, std::string_view(held), kEarlier);
    }
    held.clear();
  }
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    char32_t code;
    if (b < 0x80) {
      code = b;  // ASCII: the same in code page 932
    } else if (is_lead_byte(b)) {
      if (i + 1 == bytes.size()) {
        held.assign(1, bytes[i]);
        return;
      }
      code = cp932::decode(bytes.substr(i, 2));
      if (code == cp932::kNoCharacter)
        code = kInvalid;
      else
        length = 2;
    } else if (b >= 0xA1 && b <= 0xDF) {
      code = cp932::decode(bytes.substr(i, 1));  // half-width katakana
      if (code == cp932::kNoCharacter) code = kInvalid;
    } else {
      code = kInvalid;  // 80, A0, FD to FF lead nothing in code page 932
    }
    on_char(code, bytes.substr(i, length), i);
    i += length;
  }
}

}  // namespace

void Surveyor::feed(std::string_view bytes) {
  std::size_t utf8_bad = kEarlier - 1, shift_jis_bad = kEarlier - 1;  // none yet
  std::size_t line_before = line_;
  auto first_failure = [&](bool& failed, std::size_t& bad, std::size_t& line_out) {
    return [&](char32_t code, std::string_view, std::size_t at) {
      if (failed || (code != kInvalid && code != 0)) return;
      failed = true;
      if (at == kEarlier)  // held bytes are never line ends: the line is the one before
        line_out = line_before;
      else
        bad = at;
    };
  };
  if (!utf8_failed_)
    each_utf8(utf8_held_, bytes, first_failure(utf8_failed_, utf8_bad, survey_.not_utf8_line));
  if (!shift_jis_failed_)
    each_shift_jis(shift_jis_held_, bytes,
                   first_failure(shift_jis_failed_, shift_jis_bad, survey_.not_shift_jis_line));

  for (std::size_t i = 0; i < bytes.size(); ++i, ++offset_) {
    if (i == utf8_bad) survey_.not_utf8_line = line_;
    if (i == shift_jis_bad) survey_.not_shift_jis_line = line_;
    char c = bytes[i];
    if (c == '\0') ++(offset_ % 2 == 0 ? nul_even_ : nul_odd_);
    if (offset_ < 4) first_bytes_.push_back(c);
    if (static_cast<unsigned char>(c) >= 0x80) survey_.encoding = Encoding::kUtf8;  // not ASCII
    bool in_mark = offset_ == mark_matched_ && offset_ < kByteOrderMark.size() &&
                   c == kByteOrderMark[offset_];
    if (in_mark) ++mark_matched_;
    if (c == '\r' || (c == '\n' && !after_cr_)) {
      end_line();
      ++line_;
    } else if (c != '\n') {
      if (c != ' ' && c != '\t' && !in_mark) survey_.blank = false;
      if (line_start_.size() < start_size_ + (line_ == 1 ? mark_matched_ : 0)) line_start_.push_back(c);
    }
    after_cr_ = c == '\r';
  }
}

void Surveyor::end_line() {
  std::string_view start = line_start_;
  if (line_ == 1) start.remove_prefix(std::min(mark_matched_, start.size()));
  if (line_start_told_) line_start_told_(start, line_);
  line_start_.clear();
}

Survey Surveyor::finish() {
  // A character cut by the end of the file fails its reading on the last line.
  if (!utf8_failed_ && !utf8_held_.empty()) {
    utf8_failed_ = true;
    survey_.not_utf8_line = line_;
  }
  if (!shift_jis_failed_ && !shift_jis_held_.empty()) {
    shift_jis_failed_ = true;
    survey_.not_shift_jis_line = line_;
  }
  end_line();
  // The first bytes of a byte-order mark without the rest are text.
  if (mark_matched_ > 0 && mark_matched_ < kByteOrderMark.size()) survey_.blank = false;
  if (utf8_failed_) survey_.encoding = shift_jis_failed_ ? Encoding::kNeither : Encoding::kShiftJis;
  if (survey_.encoding != Encoding::kNeither) {
    survey_.not_utf8_line = survey_.not_shift_jis_line = 0;
  } else if (first_bytes_ == std::string_view("\xFF\xFE\0\0", 4) ||
             first_bytes_ == std::string_view("\0\0\xFE\xFF", 4)) {
    survey_.looks_like = Survey::Unread::kUtf32;
  } else if (nul_even_ + nul_odd_ > 0 && (nul_even_ == 0 || nul_odd_ == 0)) {
    // Text has no NUL: UTF-16 has one beside each ASCII character, after it (little
    // endian, odd offsets) or before it.
    survey_.looks_like = nul_even_ == 0 ? Survey::Unread::kUtf16Little : Survey::Unread::kUtf16Big;
  }
  return std::move(survey_);
}

Survey survey(std::string_view bytes) {
  Surveyor surveyor;
  surveyor.feed(bytes);
  return surveyor.finish();
}

ByteOrder utf16_mark(std::string_view start) {
  if (start.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4)) return ByteOrder::kNone;
  if (start.substr(0, 2) == "\xFF\xFE") return ByteOrder::kLittle;
  if (start.substr(0, 2) == "\xFE\xFF") return ByteOrder::kBig;
  return ByteOrder::kNone;
}

void Utf16Decoder::feed(std::string_view bytes, std::string& utf8) {
  std::size_t i = 0;
  if (!held_.empty() && !bytes.empty()) {
    take(static_cast<unsigned char>(held_[0]), static_cast<unsigned char>(bytes[0]), utf8);
    held_.clear();
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2)
    take(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]), utf8);
  if (i < bytes.size()) held_.assign(1, bytes[i]);
}

void Utf16Decoder::finish(std::string& utf8) {
  if (high_ != 0 || !held_.empty()) utf8.append(kReplacement);
  high_ = 0;
  held_.clear();
}

void Utf16Decoder::take(unsigned char first, unsigned char second, std::string& utf8) {
  char32_t unit = little_ ? char32_t{second} << 8 | first : char32_t{first} << 8 | second;
  bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_ != 0 && low) {
    append_utf8(utf8, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
    high_ = 0;
    return;
  }
  if (high_ != 0) utf8.append(kReplacement);
  high_ = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF)
    high_ = unit;
  else if (low)
    utf8.append(kReplacement);
  else
    append_utf8(utf8, unit);
}

std::string_view PostBytes::take(std::string_view piece) {
  if (!started_) {
    started_ = true;
    order_ = utf16_mark(piece);
    decoder_ = Utf16Decoder(order_);
  }
  if (order_ == ByteOrder::kNone) return piece;
  decoded_.clear();
  decoder_.feed(piece, decoded_);
  return decoded_;
}

std::string_view PostBytes::finish() {
  decoded_.clear();
  if (order_ != ByteOrder::kNone) decoder_.finish(decoded_);
  return decoded_;
}

namespace {

// Every other character that shows nothing (a direction mark, a tag character) stays a
// problem: it is no space, nor anything a board or an editor puts in by itself.
constexpr Unseen kUnseen[] = {
    {0x0009, 0x0009, true, "タブ"},
    {0x00A0, 0x00A0, true, "ノーブレークスペース"},
    {0x2000, 0x2000, true, "En クワッド"},
    {0x2001, 0x2001, true, "Em クワッド"},
    {0x2002, 0x2002, true, "En スペース"},
    {0x2003, 0x2003, true, "Em スペース"},
    {0x2004, 0x2004, true, "1/3 Em スペース"},
    {0x2005, 0x2005, true, "1/4 Em スペース"},
    {0x2006, 0x2006, true, "1/6 Em スペース"},
    {0x2007, 0x2007, true, "数字幅のスペース"},
    {0x2008, 0x2008, true, "句読点幅のスペース"},
    {0x2009, 0x2009, true, "細いスペース"},
    {0x200A, 0x200A, true, "ごく細いスペース"},
    {0x202F, 0x202F, true, "狭いノーブレークスペース"},
    {0x205F, 0x205F, true, "数式用のスペース"},
    {0x00AD, 0x00AD, false, "ソフトハイフン"},
    {0x200B, 0x200B, false, "ゼロ幅スペース"},
    {0x200C, 0x200C, false, "ゼロ幅非接合子"},
    {0x200D, 0x200D, false, "ゼロ幅接合子"},
    {0x2060, 0x2060, false, "ワードジョイナー"},
    {0xFEFF, 0xFEFF, false, "バイト順マーク"},
    {0xFE00, 0xFE0F, false, "異体字セレクタ"},
    {0xE0100, 0xE01EF, false, "漢字の異体字セレクタ"},
};

}  // namespace

const Unseen* unseen_kind(char32_t code) {
  // Nearly every character of a post is none of them: one test passes it on.
  if (code != 0x09 && code != 0xA0 && code != 0xAD && (code < 0x2000 || code > 0xE01EF))
    return nullptr;
  for (const Unseen& kind : kUnseen)
    if (code >= kind.first && code <= kind.last) return &kind;
  return nullptr;
}

void UnseenTally::add(const Unseen& kind, std::size_t line) {
  Count* count = nullptr;
  for (Count& c : counts_)
    if (c.kind == &kind) count = &c;
  if (count == nullptr) count = &counts_.emplace_back(Count{&kind, 0, {}, false});
  ++count->count;
  if (!count->lines.empty() && count->lines.back() == line) return;
  if (count->lines.size() < kLinesNamed)
    count->lines.push_back(line);
  else
    count->more_lines = true;
}

std::vector<std::string> UnseenTally::messages() const {
  std::vector<std::string> out;
  for (const Count& c : counts_) {
    std::string codes = code_name(c.kind->first);
    if (c.kind->last != c.kind->first) codes += "〜" + code_name(c.kind->last);
    std::string lines;
    for (std::size_t line : c.lines) lines += (lines.empty() ? "" : "、") + std::to_string(line);
    out.push_back(codes + "（" + c.kind->name + "）を" +
                  (c.kind->space ? "空白にしました：" : "除きました：") + std::to_string(c.count) +
                  " か所、" + lines + " 行" + (c.more_lines ? "ほか" : ""));
  }
  return out;
}

void Problems::add(std::size_t line, std::string message) {
  list_.push_back({line, std::move(message)});
  ++total_;
}

PostConverter::PostConverter(Encoding from, std::size_t kept)
    : from_utf8_(from != Encoding::kShiftJis), problems_(kept) {}

void PostConverter::feed(std::string_view bytes, std::string& out) {
  auto take_one = [&](char32_t code, std::string_view raw, std::size_t) { take(code, raw, out); };
  if (from_utf8_)
    each_utf8(held_, bytes, take_one);
  else
    each_shift_jis(held_, bytes, take_one);
}

void PostConverter::finish(std::string& out) {
  // Bytes cut by the end of the file start no character, each of them.
  std::string held = std::move(held_);
  held_.clear();
  for (char byte : held) take(kInvalid, std::string_view(&byte, 1), out);
}

template <class Message>
void PostConverter::problem(Message message) {
  if (problems_.keeps_more())
    problems_.add(line_, message());
  else
    problems_.count_one();
}

void PostConverter::geta(std::string& out) { out.append(kGeta); }

void PostConverter::line_end(char c, std::string& out) {
  if (c == '\r' || !after_cr_) {
    out.push_back('\n');
    ++line_;
  }
  after_cr_ = c == '\r';
}

void PostConverter::take(char32_t code, std::string_view raw, std::string& out) {
  bool first = !started_;
  started_ = true;
  if (first && from_utf8_ && code == 0xFEFF) return;  // the byte-order mark
  if (code == '\r' || code == '\n') return line_end(static_cast<char>(code), out);
  after_cr_ = false;
  if (const Unseen* kind = unseen_kind(code)) {
    if (kind->space) out.push_back(' ');
    unseen_.add(*kind, line_);
  } else if (code == kInvalid) {
    geta(out);
    problem([&] {
      return std::string(from_utf8_ ? "UTF-8" : "Shift-JIS") + " の文字にならないバイト " +
             byte_name(raw) + " を 〓 にしました";
    });
  } else if (is_control(code)) {
    geta(out);
    problem([&] { return "制御文字 " + code_name(code) + " を 〓 にしました"; });
  } else if (displays_nothing(code)) {
    geta(out);
    problem([&] { return "表示されない文字 " + code_name(code) + " を 〓 にしました"; });
  } else if (!from_utf8_ || code < 0x80) {
    out.append(raw);
  } else {
    char bytes[2];
    std::size_t n = cp932::encode(board_form(code), bytes);
    if (n > 0 && whole_character(bytes, n)) {
      out.append(bytes, n);
    } else {
      geta(out);
      problem([&] {
        return "「" + std::string(raw) + "」(" + code_name(code) + ") は Shift-JIS にないので 〓 にしました";
      });
    }
  }
}

Utf8Converter::Utf8Converter(std::size_t kept) : problems_(kept) {}

void Utf8Converter::feed(std::string_view bytes, std::string& out) {
  each_shift_jis(held_, bytes,
                 [&](char32_t code, std::string_view raw, std::size_t) { take(code, raw, out); });
}

void Utf8Converter::finish(std::string& out) {
  if (!held_.empty()) take(kInvalid, held_, out);
  held_.clear();
}

void Utf8Converter::take(char32_t code, std::string_view raw, std::string& out) {
  if (code == kInvalid) {
    out.append(kReplacement);
    if (problems_.keeps_more())
      problems_.add(line_, "Shift-JIS の文字にならないバイト " + byte_name(raw) +
                               " を U+FFFD（\uFFFD）で表しました");
    else
      problems_.count_one();
  } else if (code == '\n' || code == '\r' || code == '\t') {
    out.push_back(static_cast<char>(code));
    if (code == '\n') ++line_;
  } else if (is_control(code)) {
    append_picture(out, code);
  } else {
    append_utf8(out, code);
  }
}

std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis) {
  shift_jis.clear();
  PostConverter converter(Encoding::kUtf8, static_cast<std::size_t>(-1));
  converter.feed(utf8, shift_jis);
  converter.finish(shift_jis);
  return converter.problems().kept();
}

std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8) {
  utf8.clear();
  Utf8Converter converter(static_cast<std::size_t>(-1));
  converter.feed(shift_jis, utf8);
  converter.finish(utf8);
  return converter.problems().kept();
}

ConsoleFilter::ConsoleFilter(std::vector<Answer> answers) : answers_(std::move(answers)) {}

std::string ConsoleFilter::feed(std::string_view bytes) {
  std::string out;
  each_shift_jis(held_, bytes,
                 [&](char32_t code, std::string_view raw, std::size_t) { take(code, raw, out); });
  return out;
}

std::string ConsoleFilter::finish() {
  std::string out;
  if (!held_.empty()) take(kInvalid, held_, out);
  held_.clear();
  spaces_.clear();
  if (line_open_) out.push_back('\n');
  line_open_ = false;
  return out;
}

void ConsoleFilter::take(char32_t code, std::string_view raw, std::string& out) {
  if (code == ' ' || code == '\r') {
    spaces_.push_back(static_cast<char>(code));
  } else if (code == '\n') {
    spaces_.clear();
    out.push_back('\n');
    line_open_ = false;
  } else {
    show_held_spaces(out);
    if (code == kInvalid || displays_nothing(code))
      out.append(kReplacement);
    else if (is_control(code))
      append_picture(out, code);
    else
      append_utf8(out, code);
    line_open_ = true;
  }

  if (next_answer_ == answers_.size()) return;
  const Answer& next = answers_[next_answer_];
  recent_.append(raw);
  if (recent_.size() > next.prompt.size()) recent_.erase(0, recent_.size() - next.prompt.size());
  if (next.prompt.empty() || recent_ != next.prompt) return;
  show_held_spaces(out);
  out.append(next.keys);
  out.push_back('\n');
  line_open_ = false;
  recent_.clear();
  ++next_answer_;
}

void ConsoleFilter::show_held_spaces(std::string& out) {
  for (char c : spaces_) out.append(c == ' ' ? " " : "\u240D");  // ␍: a CR within a line
  spaces_.clear();
}

std::string shown(std::string_view utf8) {
  std::string out, held;
  auto show = [&](char32_t code, std::string_view raw, std::size_t) {
    if (code == kInvalid || displays_nothing(code))
      out.append(kReplacement);
    else if (is_control(code))
      append_picture(out, code);
    else
      out.append(raw);
  };
  each_utf8(held, utf8, show);
  for (std::size_t i = 0; i < held.size(); ++i) out.append(kReplacement);
  return out;
}

Utf8Char utf8_char(std::string_view bytes) {
  Utf8Step step = utf8_step(bytes);
  if (step.length == 0 || step.code == kInvalid) return {1, kNotUtf8};
  return {step.length, step.code};
}

std::string utf8_of(char32_t code) {
  std::string out;
  append_utf8(out, code);
  return out;
}

bool is_invisible(char32_t code) { return displays_nothing(code); }

}  // namespace hvn::text
