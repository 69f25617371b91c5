#include "common/console.h"

#include "common/field.h"
#include "common/platform.h"

namespace hvn {

void show_bytes(std::string_view bytes) { platform::write_console(bytes); }

void end_line() { show_bytes(platform::kLineEnd); }

std::optional<std::string_view> read_line() {
  static char line[kConsoleLineMax + 1];  // one more, to see a CR that ends a full line
  platform::flush_console();
  std::optional<std::size_t> length = platform::read_console_line(line);
  if (!length) return std::nullopt;
  std::size_t kept = *length < sizeof line ? *length : sizeof line;
  if (kept == *length && kept > 0 && line[kept - 1] == '\r') --kept;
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
