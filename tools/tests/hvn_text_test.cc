// The encoding work in-process, and the console converter run as the scripts run it.
// Plain literals here are Shift-JIS (the build's execution character set); u8 literals
// are UTF-8.
#include "tools/hvn_text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/tests/run_folder.h"

namespace hvn::text {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

using text::Encoding;
using text::Problem;

// Copies the bytes of a u8 literal into a std::string. Plain literals in this file are Shift-JIS,
// and a std::string cannot be built from char8_t directly.
std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string sample(const std::string& name) {
  return read_file(HVN_SOURCE_DIR "/examples/sample/" + name);
}

// The two line numbers are expected to be 0 unless the encoding is kNeither.
struct ClassifyCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
  std::size_t not_utf8_line, not_shift_jis_line;
};

TEST(HvnTextClassify, TellsAsciiUtf8ShiftJisAndNeither) {
  const ClassifyCase cases[] = {
      {"empty", "", Encoding::kAscii, 0, 0},
      {"ascii", "00123/00045 abc\r\n", Encoding::kAscii, 0, 0},
      {"utf-8", utf8(u8"春の風\n以上\n"), Encoding::kUtf8, 0, 0},
      {"utf-8 byte-order mark", utf8(u8"\uFEFFabc\n"), Encoding::kUtf8, 0, 0},
      {"shift-jis", "春の風\n以上\n", Encoding::kShiftJis, 0, 0},
      {"shift-jis half-width katakana", "\xB1\xB2\n", Encoding::kShiftJis, 0, 0},
      {"overlong utf-8 is no utf-8", "\xC0\xAF", Encoding::kShiftJis, 0, 0},
      {"neither", "abc\n\n\xFF\xFE\n", Encoding::kNeither, 3, 3},
      {"utf-16", std::string("a\0b\0", 4), Encoding::kNeither, 1, 1},
      {"shift-jis, then utf-8", "以上\n" + utf8(u8"以上\n"), Encoding::kNeither, 1, 2},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::Classification got = text::classify(c.bytes);
    EXPECT_EQ(got.encoding, c.encoding);
    EXPECT_EQ(got.not_utf8_line, c.not_utf8_line);
    EXPECT_EQ(got.not_shift_jis_line, c.not_shift_jis_line);
  }
}

// The sample logs are Shift-JIS, which the round trips below and the workflow tests rely on.
TEST(HvnTextClassify, TellsTheSample) {
  EXPECT_EQ(text::classify(sample("kaiku.log")).encoding, Encoding::kShiftJis);
  EXPECT_EQ(text::classify(sample("senku.log")).encoding, Encoding::kShiftJis);
}

struct ConvertCase {
  const char* name;
  std::string utf8, shift_jis;
};

// CR LF passes through unchanged, because line ends are with_lf_line_ends' work. Both wave dashes
// give 81 60 and both minus signs give 81 7C. An empty Problem list means every character had a
// Shift-JIS form.
TEST(HvnTextToShiftJis, ConvertsWhatHasAShiftJisForm) {
  const ConvertCase cases[] = {
      {"verse with line end", utf8(u8"春の風　ゆるり\r\n"), "春の風　ゆるり\r\n"},
      {"byte-order mark dropped", utf8(u8"\uFEFF以上\n"), "以上\n"},
      // A browser shows 81 60 as U+301C or U+FF5E, 81 7C as U+2212 or U+FF0D.
      {"wave dash and minus, both forms", utf8(u8"〜～−－"), "\x81\x60\x81\x60\x81\x7C\x81\x7C"},
      {"half-width katakana", utf8(u8"ｱｲ"), "\xB1\xB2"},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_TRUE(text::to_shift_jis(c.utf8, out).empty());
    EXPECT_EQ(out, c.shift_jis) << hex(out);
  }
}

TEST(HvnTextToShiftJis, TakesEveryCharacterWithoutAShiftJisFormAsGetaMark) {
  // Outside the assertion macros, which would turn these texts into Shift-JIS literals.
  const Problem expected[] = {
      {2, utf8(u8"the character \"😀\" (U+1F600) has no Shift-JIS form: taken as 〓")},
      {4, utf8(u8"the character \"🌸\" (U+1F338) has no Shift-JIS form: taken as 〓")},
      {4, utf8(u8"the character \"é\" (U+00E9) has no Shift-JIS form: taken as 〓")},
      {5, utf8(u8"the character (U+009B) has no Shift-JIS form: taken as 〓")},
      {5, utf8(u8"byte C3 is not UTF-8: taken as 〓")},
  };
  std::string input = utf8(u8"春の風\n風😀と\n\n🌸 café\n\u009B\xC3("), out;
  std::vector<Problem> problems = text::to_shift_jis(input, out);
  // Each character or byte without a form becomes exactly one 〓, in place; the emoji's four bytes
  // give one mark.
  EXPECT_EQ(out, "春の風\n風〓と\n\n〓 caf〓\n〓〓(") << hex(out);
  ASSERT_EQ(problems.size(), std::size(expected));
  for (std::size_t i = 0; i < problems.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(problems[i].line, expected[i].line);
    EXPECT_EQ(problems[i].message, expected[i].message);
  }
}

struct LineEndCase {
  const char* name;
  std::string before, after;
};

// In "d\r\r\n" the lone CR ends one line and the CR LF ends the next, which gives "d\n\n".
TEST(HvnTextLineEnds, EveryLineEndBecomesLf) {
  const LineEndCase cases[] = {
      {"lf stays", "a\nb\n", "a\nb\n"},
      {"cr lf", "a\r\nb\r\n", "a\nb\n"},
      {"lone cr", "a\rb\r", "a\nb\n"},
      {"mixed, and a cr before cr lf", "a\r\nb\nc\rd\r\r\n", "a\nb\nc\nd\n\n"},
      {"shift-jis stays", "以上\r\n", "以上\n"},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::with_lf_line_ends(c.before), c.after);
  }
}

// Shift-JIS to UTF-8 and back gives the sample's bytes exactly, with no problem either way. So the
// two directions agree on every character the sample uses, and the UTF-8 is classified as kUtf8,
// not kAscii.
TEST(HvnTextToUtf8, SampleRoundTrips) {
  for (const char* name : {"kaiku.log", "senku.log", "expected/kekka.txt"}) {
    SCOPED_TRACE(name);
    std::string shift_jis = sample(name), back, there;
    EXPECT_TRUE(text::to_utf8(shift_jis, there).empty());
    EXPECT_EQ(text::classify(there).encoding, Encoding::kUtf8);
    EXPECT_TRUE(text::to_shift_jis(there, back).empty());
    EXPECT_EQ(back, shift_jis);
  }
}

TEST(HvnTextToUtf8, ShowsACutCharacterAsReplacement) {
  // Cut at a field's width: 88 is the first byte of a character whose second byte is lost.
  std::string out;
  std::vector<Problem> problems = text::to_utf8("以上\n（小春・\x88\n", out);
  EXPECT_EQ(out, utf8(u8"以上\n（小春・\uFFFD\n"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 2u);
  EXPECT_EQ(problems[0].message, "byte 88 starts no Shift-JIS character: shown as U+FFFD");
}

// "ロ" completes within one feed. The lone 83 waits, and the 4F of the next feed completes グ with
// it. 88 followed by a space becomes U+FFFD at once, and the space is shown because "x" follows
// it. A final 88 waits until finish, which gives U+FFFD and the line end the open line needs; a
// second finish gives nothing.
TEST(HvnTextConsoleFilter, WritesEachCharacterOnceComplete) {
  text::ConsoleFilter filter;
  EXPECT_EQ(filter.feed("ロ"), utf8(u8"ロ"));
  EXPECT_EQ(filter.feed("\x83"), "");  // the first byte of グ alone
  EXPECT_EQ(filter.feed("\x4F : \x88 x"), utf8(u8"グ : \uFFFD x"));
  EXPECT_EQ(filter.feed("\x88"), "");
  EXPECT_EQ(filter.finish(), utf8(u8"\uFFFD\n"));
  EXPECT_EQ(filter.finish(), "");
}

struct ConsoleCase {
  const char* name;
  std::vector<text::Answer> answers;
  std::vector<std::string> feeds;  // Shift-JIS
  std::string shown;               // UTF-8, with what finish adds
};

// The spaces in "ab " wait, and the next feed's LF drops them. The spaces after "c" are shown once
// "d" follows. In "a \r" the space and the CR wait and fall away with the LF, while the CR inside
// "b\rc" is a mark. The prompt spread over two feeds is still found, its answer is shown after its
// trailing spaces and then a line end, and the later "Key-in  " gets nothing.
TEST(HvnTextConsoleFilter, ShowsLinesWithoutTrailingSpacesControlsAsMarksAnswersAfterPrompts) {
  using namespace std::string_literals;
  const std::string order_prompt = utf8(u8"ログ昇順：1  降順：2  Key-in  ");
  const ConsoleCase cases[] = {
      {"trailing spaces go, inner ones stay", {}, {"ab  cd   \n", "x \n"}, "ab  cd\nx\n"},
      {"spaces wait for what follows", {}, {"ab ", " \n", "c ", " d"}, "ab\nc  d\n"},
      {"full-width spaces stay", {}, {"　※　\n"}, utf8(u8"　※　\n")},
      {"control bytes as marks", {}, {"\x1b[2J\tx\x7f\x00y\x1f\n"s},
       utf8(u8"␛[2J␉x␡␀y␟\n")},
      {"cr lf is a line end, a lone cr a mark", {}, {"a \r", "\nb\rc\r\n"}, utf8(u8"a\nb␍c\n")},
      {"the closing prompt ends its line at the end", {}, {"Enter keyを押してください : "},
       utf8(u8"Enter keyを押してください :\n")},
      {"the answer after its prompt, once", {{order_prompt, "1"}},
       {"ログ昇順：1  降順", "：2  Key-in  ", "小春選\nKey-in  "},
       utf8(u8"ログ昇順：1  降順：2  Key-in  1\n小春選\nKey-in\n")},
      {"answers in their order", {{"A:", "1"}, {"B:", "2"}}, {"B: A: B: A:\n"}, "B: A:1\n B:2\n A:\n"},
  };
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::ConsoleFilter filter(c.answers);
    std::string shown;
    for (const std::string& bytes : c.feeds) shown += filter.feed(bytes);
    shown += filter.finish();
    EXPECT_EQ(shown, c.shown) << hex(shown);
  }
}

// The converter as a process between a program and the terminal: pipes at both ends.
class ConsoleProcess {
 public:
  // The child's standard input reads `in` and its standard output writes `out`. Each side closes
  // the ends it does not use, so that closing `to_` gives the child end of input. The child exits
  // with 127 when the tool cannot be started.
  ConsoleProcess() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(HVN_TEXT_TOOL, HVN_TEXT_TOOL, "console", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  // Kills a child not yet waited for, so that a failed assertion leaves no process behind;
  // close_and_wait sets `pid_` to -1 to prevent this.
  ~ConsoleProcess() {
    if (to_ >= 0) close(to_);
    close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void write_bytes(std::string_view bytes) {
    ASSERT_EQ(write(to_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What arrives within `milliseconds`, or up to `expected_size` bytes.
  std::string read_for(int milliseconds, std::size_t expected_size) {
    // Each poll waits up to `milliseconds`. Reading stops on a timeout, end of file, an error, or
    // once `expected_size` bytes have come, so checking that nothing arrives costs the full wait.
    std::string got;
    while (got.size() < expected_size) {
      pollfd p{from_, POLLIN, 0};
      if (poll(&p, 1, milliseconds) <= 0) break;
      char buffer[256];
      ssize_t n = read(from_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Closing the write end makes the child see end of input and run finish. The result is its exit
  // status, or -1 when a signal ended it.
  int close_and_wait() {
    close(to_);
    to_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
  int to_, from_;
};

// The prompt shows at once, but without its two trailing spaces, which are held in case a line end
// follows.
TEST(HvnTextConsole, ShowsAPromptWithoutLineEndAtOnce) {
  ConsoleProcess console;
  // HVNR200's log-order prompt, then nothing: the program waits for the answer.
  console.write_bytes("選句解析処理を開始します\nログ昇順：1  降順：2  Key-in  ");
  std::string expected = utf8(u8"選句解析処理を開始します\nログ昇順：1  降順：2  Key-in");
  EXPECT_EQ(console.read_for(30000, expected.size()), expected);

  // A character whose bytes come in two writes shows when its second byte has come.
  console.write_bytes("\x8F");
  EXPECT_EQ(console.read_for(200, 1), "");
  console.write_bytes("\x49");
  EXPECT_EQ(console.read_for(30000, 5), utf8(u8"  終"));  // no longer trailing
  EXPECT_EQ(console.close_and_wait(), 0);
}

struct OrderCase {
  const char* name;
  std::string posts;
  int order;
  std::string why;
};

// Only the first five digits of a header are compared, and lines that are not headers are skipped.
// Equal numbers count as neither rising nor falling, and a mixed order names its first rise and
// its first fall. A leading space, a dash, four digits on either side, or nothing after "/" each
// keep a line from being a header.
TEST(HvnTextLogOrder, ReadsThePostNumbersAsTheProgramsFindTheHeaders) {
  const std::string untold = " to read the order from";
  const OrderCase cases[] = {
      {"rising, the first five digits only", "00001/00009 a\nchat\n00002/00001\n\n00010/00002\n", 1,
       "the 3 post numbers rise, from 00001 (line 1) to 00010 (line 5): the oldest post comes first, order 1"},
      {"falling", "00452/00450\n風太選\n00451/00450\n", 2,
       "the 2 post numbers fall, from 00452 (line 1) to 00451 (line 3): the newest post comes first, order 2"},
      {"mixed", "00001/00001\n00003/00001\n00004/00001\n00002/00001\n00005/00001\n", 0,
       "the post numbers neither all rise nor all fall: 00003 (line 2) after 00001 (line 1), "
       "00002 (line 4) after 00004 (line 3)"},
      {"the same number twice", "00005/00001\n00005/00001\n00006/00001\n", 0,
       "the post numbers neither all rise nor all fall: 00005 (line 2) after 00005 (line 1)"},
      {"one header", "chat\n00001/00001\n", 0, "one post header only, 00001 (line 2): too few" + untold},
      {"no line that is a header", " 00001/00001\n00001-00001\n0001/00001\n00001/0001\n00001/\n", 0,
       "no post header (five digits, \"/\" and five digits at the start of a line)" + untold},
      {"empty", "", 0, "no post header (five digits, \"/\" and five digits at the start of a line)" + untold},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::LogOrder got = text::read_log_order(c.posts);
    EXPECT_EQ(got.order, c.order);
    EXPECT_EQ(got.why, c.why);
  }
}

// `why` is a part to find, and "" is found in any text.
struct NumberCase {
  std::string typed;
  unsigned number;
  std::string why;  // a part of it
};

// Mixed widths in one run of digits ("１2") are one number, 12, and leading zeros are read past:
// "0001000" is 1000, which is out of range.
TEST(HvnTextGatheringNumber, TakesTheOneNumberInWhatWasTyped) {
  const NumberCase cases[] = {
      {"8", 8, ""},
      {utf8(u8"８"), 8, ""},
      {utf8(u8"第８回"), 8, ""},
      {utf8(u8"第8回"), 8, ""},
      {utf8(u8" 第１２回 "), 12, ""},
      {utf8(u8"１2"), 12, ""},
      {"007", 7, ""},
      {"999", 999, ""},
      {"", 0, "\"\" holds no number in digits"},
      {utf8(u8"第十二回"), 0, utf8(u8"\"第十二回\" holds no number in digits")},
      {utf8(u8"8回 2024"), 0, "holds more than one number"},
      {"0", 0, "\"0\" is no gathering number from 1 to 999"},
      {"1000", 0, "is no gathering number"},
      {"0001000", 0, "is no gathering number"},
  };
  for (const NumberCase& c : cases) {
    // The typed text is traced in hex because it may be UTF-8 in a file whose plain literals are
    // Shift-JIS.
    SCOPED_TRACE(hex(c.typed));
    std::string why;
    EXPECT_EQ(text::gathering_number_in(c.typed, why), c.number);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // `why` is empty exactly when a number was taken.
    EXPECT_EQ(why.empty(), c.number != 0);
  }
}

}  // namespace
}  // namespace hvn::text
