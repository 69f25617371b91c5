// The console is the process's standard output and input, through stdio on every
// platform; what differs (code pages, line ends) is set up in the platform layer.
#include "common/console.h"

#include <cstdio>

#include "common/field.h"
#include "common/platform.h"

namespace hvn {

namespace {
ConsoleDiversion g_diversion = nullptr;
}  // namespace

void divert_console(ConsoleDiversion diversion) { g_diversion = diversion; }

void show_bytes(std::string_view bytes) {
  if (g_diversion != nullptr)
    g_diversion(bytes);
  else
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void end_line() { show_bytes(platform::kLineEnd); }

bool flush_console() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

std::optional<std::string_view> read_line() {
  static char line[kConsoleLineMax + 1];  // one more, to see a CR that ends a full line
  if (g_diversion != nullptr) return std::nullopt;
  flush_console();
  std::size_t length = 0;
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') {
    if (length < sizeof line) line[length] = static_cast<char>(c);
    ++length;
  }
  if (c == EOF && length == 0) return std::nullopt;
  std::size_t kept = length < sizeof line ? length : sizeof line;
  if (kept == length && kept > 0 && line[kept - 1] == '\r') --kept;
  if (kept > kConsoleLineMax) kept = kConsoleLineMax;
  return std::string_view(line, kept);
}

bool accept(std::span<char> field) {
  std::optional<std::string_view> line = read_line();
  if (!line) return false;
  assign_text(field, *line);
  return true;
}

}  // namespace hvn
