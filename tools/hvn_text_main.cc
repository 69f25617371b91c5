// hvn_text: the text work of ./run-gathering, one command per call.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/hvn_text.h"

namespace {

constexpr char kUsage[] =
    "usage: hvn_text post FROM TO            a post, UTF-8 or Shift-JIS, as the programs read it:\n"
    "                                        Shift-JIS, LF line ends, 〓 for what has no Shift-JIS form\n"
    "       hvn_text to-utf-8 FROM TO        Shift-JIS to UTF-8\n"
    "       hvn_text order FILE              the log order its post numbers tell (0 for none), and why\n"
    "       hvn_text number TEXT             the gathering number in TEXT, or why there is none\n"
    "       hvn_text console [PROMPT KEYS]...\n"
    "                                        standard input (Shift-JIS) to standard output (UTF-8),\n"
    "                                        KEYS shown after each PROMPT\n"
    "exit status: 0 done, 1 the text cannot be taken, 2 usage or file error\n";

// Appends to `bytes` without clearing it, in 64 KiB reads until fread gives 0. End of file alone
// is success; only a failed open or a stream error gives false, and an empty file gives true with
// nothing appended.
bool read_file(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// Creates or truncates the file. The result is false on a failed open, on a short write, or when
// fclose fails. fclose runs even after a short write, so the file is always closed, and data still
// buffered can only fail at that close.
bool write_file(const char* path, std::string_view bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// Returns 2, the usage-or-file status, so that each caller can end with `return file_error(...)`.
int file_error(const char* verb, const char* path) {
  std::fprintf(stderr, "hvn_text: cannot %s %s\n", verb, path);
  return 2;
}

// One standard-error line per problem, in the form "path:line: message", for example "kaiku.log:3:
// the character … has no Shift-JIS form: taken as 〓".
void report(const char* path, const std::vector<hvn::text::Problem>& problems) {
  for (const hvn::text::Problem& p : problems)
    std::fprintf(stderr, "%s:%zu: %s\n", path, p.line, p.message.c_str());
}

// Line ends are made LF before classifying, so the line numbers of a classification count lines as
// editors show them. `out` starts as a copy of those lines, and that copy is what is written for
// ASCII and Shift-JIS text. Text that is neither is reported with both failing lines, nothing is
// written, and the status is 1.
int post(const char* from, const char* to) {
  std::string in;
  if (!read_file(from, in)) return file_error("read", from);
  std::string lines = hvn::text::with_lf_line_ends(in), out = lines;
  hvn::text::Classification c = hvn::text::classify(lines);
  if (c.encoding == hvn::text::Encoding::kNeither) {
    std::fprintf(stderr, "%s: neither UTF-8 (line %zu is not) nor Shift-JIS (line %zu is not):"
                 " save it as UTF-8 or Shift-JIS text\n",
                 from, c.not_utf8_line, c.not_shift_jis_line);
    return 1;
  }
  // Only UTF-8 goes through to_shift_jis. Its problems are reported but still give status 0,
  // because every character it could not take has become 〓 and the text stays whole.
  if (c.encoding == hvn::text::Encoding::kUtf8) report(from, hvn::text::to_shift_jis(lines, out));
  if (!write_file(to, out)) return file_error("write", to);
  return 0;
}

// Nothing is classified here: the bytes are read as Shift-JIS whatever they are. Problems are
// reported, yet the status stays 0.
int to_utf8(const char* from, const char* to) {
  std::string in, out;
  if (!read_file(from, in)) return file_error("read", from);
  report(from, hvn::text::to_utf8(in, out));  // it comes out whole, with U+FFFD
  if (!write_file(to, out)) return file_error("write", to);
  return 0;
}

// Always prints "ORDER WHY" and returns 0, even when the order is 0. An example is "1 the 3 post
// numbers rise, …", and the caller reads the leading digit.
int order(const char* path) {
  std::string posts;
  if (!read_file(path, posts)) return file_error("read", path);
  hvn::text::LogOrder o = hvn::text::read_log_order(posts);
  std::printf("%d %s\n", o.order, o.why.c_str());
  return 0;
}

// Unlike `order`, a refusal gives status 1 and puts its reason on standard output, not on standard
// error.
int number(const char* typed) {
  std::string why;
  unsigned n = hvn::text::gathering_number_in(typed, why);
  if (n == 0) {
    std::puts(why.c_str());
    return 1;
  }
  std::printf("%u\n", n);
  return 0;
}

// `argc` and `argv` here are the arguments after "console". They are taken in pairs, PROMPT then
// KEYS, and console reads standard input (0) and writes standard output (1); a failed read or
// write gives status 2.
int console(int argc, char** argv) {
  std::vector<hvn::text::Answer> answers;
  for (int i = 0; i + 1 < argc; i += 2) answers.push_back({argv[i], argv[i + 1]});
  return hvn::text::run_console(0, 1, std::move(answers)) ? 0 : 2;
}

}  // namespace

// Each command needs an exact argument count. "console" needs an even argc: the command plus zero
// or more PROMPT KEYS pairs, so argc 2 gives no answers and argc 4 gives one. With no arguments
// the command is "" and the usage is shown.
int main(int argc, char** argv) {
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "post" && argc == 4) return post(argv[2], argv[3]);
  if (command == "to-utf-8" && argc == 4) return to_utf8(argv[2], argv[3]);
  if (command == "order" && argc == 3) return order(argv[2]);
  if (command == "number" && argc == 3) return number(argv[2]);
  if (command == "console" && argc % 2 == 0) return console(argc - 2, argv + 2);
  std::fputs(kUsage, stderr);
  return 2;
}
