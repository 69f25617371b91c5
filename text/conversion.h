// The organiser's text work around the programs, which read, show and write Shift-JIS
// only: a post read as UTF-8 or Shift-JIS into the Shift-JIS the programs read, and the
// programs' files and console shown in UTF-8. Every converter streams: it takes its input
// in pieces of any size, holds at most one character and a line end between them, keeps
// the first few problems and counts the rest, and gives the same output however the input
// is cut. Characters go through code page 932 of the system (cp932.h). Messages are
// Japanese, in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hvn::text {

enum class Encoding {
  kAscii,      // no byte above 7F: the same bytes in both encodings
  kUtf8,       // valid UTF-8 with at least one byte above 7F
  kShiftJis,   // not UTF-8, and every byte sequence is a code page 932 character
  kNeither,
};

// What a first reading of a post tells, before anything is written. Lines count from 1,
// and LF, CR LF and a lone CR each end one, as editors and the copy have them.
struct Survey {
  Encoding encoding = Encoding::kAscii;
  // For kNeither: the lines where each reading first fails (0 where it does not: a file
  // taken for UTF-16 may read as ASCII with NUL bytes).
  std::size_t not_utf8_line = 0;
  std::size_t not_shift_jis_line = 0;
  // For kNeither: what the bytes are, where that can be told. UTF-16 with its mark is
  // read (Utf16Decoder); without one it shows in its line ends, each a unit of two bytes
  // with a NUL (0A 00 in little endian), where text has its line ends between other bytes.
  // A NUL byte in text is a control character like any other (PostConverter).
  enum class Unread { kUnknown, kUtf16Little, kUtf16Big, kUtf32 };
  Unread looks_like = Unread::kUnknown;
  bool blank = true;  // nothing but spaces, tabs and line ends (and a byte-order mark)
};

// What PostBytes gives to read: the bytes, read as a std::string_view wherever one is
// taken, and whether they are UTF-8 that it decoded from UTF-16 itself.
struct PostText : std::string_view {
  bool decoded = false;
};

class Surveyor {
 public:
  // Told, at the end of each line, its first bytes (up to the size given, a leading
  // byte-order mark left out) and its number: where a caller finds marks of its own.
  using LineStart = std::function<void(std::string_view bytes, std::size_t line)>;
  Surveyor() = default;
  Surveyor(std::size_t start_size, LineStart line_start)
      : start_size_(start_size), line_start_told_(std::move(line_start)) {}
  void feed(std::string_view bytes);
  // The same; the UTF-8 that PostBytes decoded is taken as such without a check.
  void feed(const PostText& text);
  Survey finish();

 private:
  void read(std::string_view bytes, std::size_t utf8_bad, std::size_t shift_jis_bad);
  void read_lines(std::string_view bytes, std::size_t utf8_bad, std::size_t shift_jis_bad);
  void end_line(std::string_view start);
  void count_units(std::string_view bytes);
  void count_unit(unsigned char first, unsigned char second);
  bool utf16_in(int order) const;

  Survey survey_;
  std::size_t line_ = 1;
  bool after_cr_ = false;
  bool utf8_failed_ = false, shift_jis_failed_ = false;
  bool utf8_beyond_ascii_ = false;
  std::string utf8_held_;        // an incomplete UTF-8 character
  std::string shift_jis_held_;   // a lead byte
  std::size_t start_size_ = 0;
  LineStart line_start_told_;
  std::string line_start_;       // the first bytes of the line
  std::uint64_t offset_ = 0;
  std::size_t mark_matched_ = 0;  // leading bytes of a byte-order mark
  std::string first_bytes_;       // up to four, for UTF-32's mark
  // The file as units of two bytes, counted where it holds NUL bytes: those that read as
  // a line end and as ASCII in each byte order (little endian first), and U+0000, which
  // no text holds.
  std::uint64_t nuls_ = 0, nul_units_ = 0;
  std::uint64_t line_end_units_[2] = {}, ascii_units_[2] = {};
  unsigned char last_byte_ = 0;  // the first byte of a unit the next piece ends
};
Survey survey(std::string_view bytes);

// Room to write a piece in, kept from piece to piece: what is written there is written
// before it is read, so it is never cleared. A copy starts with none.
class Room {
 public:
  Room() = default;
  Room(const Room&) {}
  Room& operator=(const Room&) { return *this; }
  Room(Room&&) = default;
  Room& operator=(Room&&) = default;
  char* at_least(std::size_t size);

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

// The byte order that a file's first bytes (up to four) announce with a UTF-16
// byte-order mark, as Notepad saves "Unicode" (FF FE) and "Unicode big endian" (FE FF);
// kNone for any other start, UTF-32's mark FF FE 00 00 included.
enum class ByteOrder { kNone, kLittle, kBig };
ByteOrder utf16_mark(std::string_view start);

// UTF-16 in one byte order into UTF-8, its mark too, as it is read: what reads UTF-8 reads
// it after, line for line. A surrogate without its pair, and a byte left alone at the
// end, become U+FFFD.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(ByteOrder order) : little_(order == ByteOrder::kLittle) {}
  void feed(std::string_view bytes, std::string& utf8);  // appends to `utf8`
  // The UTF-8 of `bytes`, valid until the next call.
  std::string_view decode(std::string_view bytes);
  void finish(std::string& utf8);

 private:
  char* take(unsigned char first, unsigned char second, char* to);  // writes at `to`

  bool little_;
  std::string held_;   // a byte whose pair is still to come
  char32_t high_ = 0;  // a high surrogate waiting for its low one
  Room room_;          // where a piece is decoded
};

// A post's bytes as the survey and the conversion read them: the bytes of a file that
// starts with a UTF-16 byte-order mark decoded into UTF-8 on the way, any other file's as
// they are. The file's first piece tells which (a file starts in its first piece).
class PostBytes {
 public:
  // The bytes to read for `piece`, the next piece of the file. Valid until the next call.
  PostText take(std::string_view piece);
  PostText finish();  // what is left at the end of the file
  ByteOrder utf16() const { return order_; }

 private:
  bool started_ = false;
  ByteOrder order_ = ByteOrder::kNone;
  Utf16Decoder decoder_{ByteOrder::kNone};
  std::string decoded_;  // what finish() gives
};

// The characters a reader does not see as themselves: those an editor shows as a space
// (a tab, the no-break space a browser gives for a board's spaces, the other Unicode
// spaces), those it shows as nothing (a zero-width space, a joiner, a soft hyphen, a
// byte-order mark inside the text, the variation selectors), and the combining voiced
// and semi-voiced marks that a Mac's file names give after their kana (か and U+3099 show
// as が). A post's copy holds a space for the first, nothing for the second, and the one
// voiced kana for the third, so that a selection that looks like its verse is its verse.
struct Unseen {
  enum class Copy { kSpace, kNothing, kJoinedToKana };
  char32_t first, last;  // one character, or a block of them (the variation selectors)
  Copy copy;
  const char* name;      // as the organiser is told it
};
// The kind `code` is of, among the spaces and the characters that show nothing; null for
// any other character, a combining mark included (it is joined only after its kana).
const Unseen* unseen_kind(char32_t code);

// The one kana that `kana` followed by the combining voiced (U+3099) or semi-voiced
// (U+309A) mark composes in Unicode (か and U+3099 give が, は and U+309A give ぱ); 0 for
// any other pair. Only these pairs: no other normalisation, which would change
// characters the code page keeps apart.
char32_t joined_kana(char32_t kana, char32_t mark);

// The unseen characters of one file, by kind, in the order each kind first came: each
// kind told once, with its count and its first lines, so that no kind crowds another out
// of the warnings.
class UnseenTally {
 public:
  static constexpr std::size_t kLinesNamed = 3;

  void add(const Unseen& kind, std::size_t line);
  // One line for each kind: «U+00A0（ノーブレークスペース）を空白にしました：31 か所、24、25、
  // 30 行ほか», «U+200B（ゼロ幅スペース）を除きました：1 か所、41 行», «U+3099（結合用の濁点）を
  // 前のかなと合わせて一文字にしました：2 か所、7 行».
  std::vector<std::string> messages() const;

 private:
  struct Count {
    const Unseen* kind;
    std::size_t count;
    std::vector<std::size_t> lines;  // the first kLinesNamed, each once
    bool more_lines;
  };
  std::vector<Count> counts_;
};

// A character or byte a conversion could not take as it is: its line and what was done.
struct Problem {
  std::size_t line;
  std::string message;  // «「😀」(U+1F600) は Shift-JIS にないので 〓 にしました»
};

// The problems of one file: the first `kept` with their messages, the rest counted only,
// so that a file of nothing but emoji costs no more than any other.
class Problems {
 public:
  explicit Problems(std::size_t kept) : kept_(kept) {}
  bool keeps_more() const { return list_.size() < kept_; }
  void add(std::size_t line, std::string message);  // called only while keeps_more()
  void count_one() { ++total_; }
  const std::vector<Problem>& kept() const { return list_; }
  std::size_t total() const { return total_; }

 private:
  std::size_t kept_;
  std::vector<Problem> list_;
  std::size_t total_ = 0;
};

// How many problems of a file the organiser is shown.
inline constexpr std::size_t kProblemsShown = 20;

// A post into the Shift-JIS the programs read, line for line: LF line ends, a leading
// byte-order mark dropped, the unseen characters (above) a space, nothing or one with
// their kana, each kind counted in unseen(). Each character without a Shift-JIS form, each
// control character (C0 but TAB and the line ends, NUL included, DEL, C1), each other
// character that displays nothing (tag characters, direction marks) and each byte that
// starts no character becomes 〓 (81 AC) and one problem, so that none of them reaches the
// programs or the files they write. Forms that the board shows for one Shift-JIS
// character come to it (〜 and ～ both give 81 60); ¥ and ‾ take their Shift-JIS bytes 5C
// and 7E. A kana that a combining mark may follow waits for the next piece when it ends
// one.
class PostConverter {
 public:
  // kAscii and kUtf8 are read as UTF-8, kShiftJis as it is (checked all the same).
  explicit PostConverter(Encoding from, std::size_t kept = kProblemsShown);
  void feed(std::string_view bytes, std::string& out);  // appends to `out`
  void finish(std::string& out);
  const Problems& problems() const { return problems_; }
  const UnseenTally& unseen() const { return unseen_; }

 private:
  // Each writes at `to` what the copy holds for what it takes, at most two bytes for each
  // byte taken, and returns where it ended.
  char* take(char32_t code, std::string_view raw, char* to);
  char* take_utf8(std::string_view bytes, char* to);
  char* put_character(char32_t code, std::string_view raw, char* to);
  char* join(char32_t kana, char32_t joined, char32_t mark, char* to);
  char* geta(char* to);
  template <class Message>
  void problem(Message message);

  bool from_utf8_;
  bool started_ = false;  // for the byte-order mark
  bool after_cr_ = false;
  std::size_t line_ = 1;
  std::string held_;
  // The character whose form the copy ends in (0 after anything else), for a combining
  // mark to join; and the form of a kana held back at the end of a piece.
  char32_t last_ = 0;
  std::string kana_held_;
  Room room_;  // where a piece's copy is made before it is appended
  Problems problems_;
  UnseenTally unseen_;
};

// A Shift-JIS file (the listing, the check report, a run log) into UTF-8, line ends as
// they are. A byte that starts no character becomes U+FFFD (and one problem), a control
// byte but TAB and the line ends its mark of the Control Pictures block: the copy never
// acts on a terminal it is shown on.
class Utf8Converter {
 public:
  explicit Utf8Converter(std::size_t kept = kProblemsShown);
  void feed(std::string_view bytes, std::string& out);
  void finish(std::string& out);
  const Problems& problems() const { return problems_; }

 private:
  void take(char32_t code, std::string_view raw, std::string& out);

  std::size_t line_ = 1;
  std::string held_;
  Problems problems_;
};

// All of a text at once, with all its problems.
std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis);
std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8);

// An answer given to a program: `keys` (UTF-8) shown after `prompt` (the program's own
// Shift-JIS bytes), as a terminal would have echoed them.
struct Answer {
  std::string prompt, keys;
};

// The programs' console (Shift-JIS) shown in UTF-8, each character as soon as it is
// complete. Control bytes show as the marks of the Control Pictures block (ESC as ␛),
// never reaching the terminal as commands; LF stays the line end and takes the spaces
// before it (the programs pad their fields), a CR just before it too.
class ConsoleFilter {
 public:
  // `answers` in the order their prompts come, each shown once, with a line end.
  explicit ConsoleFilter(std::vector<Answer> answers = {});
  // The UTF-8 of the characters completed by `bytes`; a lead byte at the end of `bytes`,
  // and spaces that may end a line, wait for more.
  std::string feed(std::string_view bytes);
  // At the end of the input: U+FFFD for a byte still waiting, and a line end for a line
  // left open (the closing prompt, answered with Enter).
  std::string finish();

 private:
  void take(char32_t code, std::string_view raw, std::string& out);
  void show_held_spaces(std::string& out);

  std::string held_;         // a lead byte
  std::string spaces_;       // spaces and CRs that a line end would drop
  std::string recent_;       // the last bytes, for the next prompt to be found in
  std::vector<Answer> answers_;
  std::size_t next_answer_ = 0;
  bool line_open_ = false;   // something shown since the last line end
};

// UTF-8 a character at a time, for a page that shows every character of a post: the
// character at the start of `bytes` (not empty), `length` its bytes; a byte that starts
// none, a character cut short included, is one byte of code kNotUtf8.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFE;
struct Utf8Char {
  std::size_t length;
  char32_t code;
};
Utf8Char utf8_char(std::string_view bytes);
std::string utf8_of(char32_t code);

// C0 (TAB and the line ends too), DEL and C1: what no copy keeps and no shown text acts on.
constexpr bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }
// The mark that stands for a C0 control character or DEL wherever the organiser reads a
// text that may hold one: its picture in the Control Pictures block, ␀ to ␟ (␉ for TAB,
// ␍ for CR) and ␡; 0 for any other character (C1 has none).
constexpr char32_t control_picture(char32_t code) {
  return code < 0x20 ? 0x2400 + code : code == 0x7F ? 0x2421 : 0;
}

// True for a character that shows nothing, or turns what follows it (joiners, direction
// marks, variation selectors): the characters no copy keeps.
bool is_invisible(char32_t code);

// `utf8` made safe to show on a terminal: control characters as their marks (C1 and
// characters that display nothing as U+FFFD), bytes that are not UTF-8 as U+FFFD.
std::string shown(std::string_view utf8);

}  // namespace hvn::text
