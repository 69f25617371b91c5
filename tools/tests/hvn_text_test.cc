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

#include "common/tests/run_folder.h"

namespace hvn::testing {
namespace {

using text::Encoding;
using text::Problem;

std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string sample(const std::string& name) {
  return read_file(HVN_SOURCE_DIR "/examples/sample/" + name);
}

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

TEST(HvnTextClassify, TellsTheSample) {
  EXPECT_EQ(text::classify(sample("kaiku.log")).encoding, Encoding::kShiftJis);
  EXPECT_EQ(text::classify(sample("senku.log")).encoding, Encoding::kShiftJis);
}

struct ConvertCase {
  const char* name;
  std::string utf8, shift_jis;
};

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

TEST(HvnTextToShiftJis, NamesEveryCharacterWithoutAShiftJisForm) {
  // Outside the assertion macros, which would turn these texts into Shift-JIS literals.
  const Problem expected[] = {
      {2, utf8(u8"the character \"😀\" (U+1F600) has no Shift-JIS form")},
      {4, utf8(u8"the character \"🌸\" (U+1F338) has no Shift-JIS form")},
      {4, utf8(u8"the character \"é\" (U+00E9) has no Shift-JIS form")},
      {5, "byte C3 is not UTF-8"},
  };
  std::string input = utf8(u8"春の風\n風😀と\n\n🌸 café\n\xC3("), out;
  std::vector<Problem> problems = text::to_shift_jis(input, out);
  ASSERT_EQ(problems.size(), std::size(expected));
  for (std::size_t i = 0; i < problems.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(problems[i].line, expected[i].line);
    EXPECT_EQ(problems[i].message, expected[i].message);
  }
}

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

TEST(HvnTextConsoleFilter, WritesEachCharacterOnceComplete) {
  text::ConsoleFilter filter;
  EXPECT_EQ(filter.feed("ロ"), utf8(u8"ロ"));
  EXPECT_EQ(filter.feed("\x83"), "");  // the first byte of グ alone
  EXPECT_EQ(filter.feed("\x4F : \x88 x"), utf8(u8"グ : \uFFFD x"));
  EXPECT_EQ(filter.feed("\x88"), "");
  EXPECT_EQ(filter.finish(), utf8(u8"\uFFFD"));
  EXPECT_EQ(filter.finish(), "");
}

// The converter as a process between a program and the terminal: pipes at both ends.
class ConsoleProcess {
 public:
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

TEST(HvnTextConsole, ShowsAPromptWithoutLineEndAtOnce) {
  ConsoleProcess console;
  // HVNR200's log-order prompt, then nothing: the program waits for the answer.
  console.write_bytes("選句解析処理を開始します\nログ昇順：1  降順：2  Key-in  ");
  std::string expected = utf8(u8"選句解析処理を開始します\nログ昇順：1  降順：2  Key-in  ");
  EXPECT_EQ(console.read_for(30000, expected.size()), expected);

  // A character whose bytes come in two writes shows when its second byte has come.
  console.write_bytes("\x8F");
  EXPECT_EQ(console.read_for(200, 1), "");
  console.write_bytes("\x49");
  EXPECT_EQ(console.read_for(30000, 3), utf8(u8"終"));
  EXPECT_EQ(console.close_and_wait(), 0);
}

}  // namespace
}  // namespace hvn::testing
