// hvn_text: the encoding work of ./run-gathering and ./run-sample, one command per call.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/hvn_text.h"

namespace {

constexpr char kUsage[] =
    "usage: hvn_text classify FILE           prints ascii, utf-8, shift-jis or neither\n"
    "       hvn_text to-shift-jis FROM TO    UTF-8 to Shift-JIS; nothing written if it cannot\n"
    "       hvn_text to-utf-8 FROM TO        Shift-JIS to UTF-8\n"
    "       hvn_text console                 standard input (Shift-JIS) to standard output (UTF-8)\n"
    "exit status: 0 done, 1 the text cannot be converted, 2 usage or file error\n";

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

bool write_file(const char* path, std::string_view bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

int file_error(const char* verb, const char* path) {
  std::fprintf(stderr, "hvn_text: cannot %s %s\n", verb, path);
  return 2;
}

void report(const char* path, const std::vector<hvn::text::Problem>& problems) {
  for (const hvn::text::Problem& p : problems)
    std::fprintf(stderr, "%s:%zu: %s\n", path, p.line, p.message.c_str());
}

int classify(const char* path) {
  std::string bytes;
  if (!read_file(path, bytes)) return file_error("read", path);
  hvn::text::Classification c = hvn::text::classify(bytes);
  switch (c.encoding) {
    case hvn::text::Encoding::kAscii:
      std::puts("ascii");
      break;
    case hvn::text::Encoding::kUtf8:
      std::puts("utf-8");
      break;
    case hvn::text::Encoding::kShiftJis:
      std::puts("shift-jis");
      break;
    case hvn::text::Encoding::kNeither:
      std::puts("neither");
      std::fprintf(stderr, "%s: neither UTF-8 (line %zu is not) nor Shift-JIS (line %zu is not)\n",
                   path, c.not_utf8_line, c.not_shift_jis_line);
      break;
  }
  return 0;
}

int convert(const char* from, const char* to, bool to_shift_jis) {
  std::string in, out;
  if (!read_file(from, in)) return file_error("read", from);
  std::vector<hvn::text::Problem> problems =
      to_shift_jis ? hvn::text::to_shift_jis(in, out) : hvn::text::to_utf8(in, out);
  report(from, problems);
  // UTF-8 always comes out whole, with U+FFFD for what it cannot show.
  if (to_shift_jis && !problems.empty()) return 1;
  if (!write_file(to, out)) return file_error("write", to);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "classify" && argc == 3) return classify(argv[2]);
  if (command == "to-shift-jis" && argc == 4) return convert(argv[2], argv[3], true);
  if (command == "to-utf-8" && argc == 4) return convert(argv[2], argv[3], false);
  if (command == "console" && argc == 2) return hvn::text::run_console(0, 1) ? 0 : 2;
  std::fputs(kUsage, stderr);
  return 2;
}
