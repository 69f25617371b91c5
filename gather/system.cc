// What both platforms' systems share: the handles' lifetimes, the random names, the
// program's folder (the platform layer's) and a typed line.
#include <utility>

#include "common/platform.h"
#include "gather/system.h"

namespace hvn::system {

Folder::~Folder() { close(); }

Folder::Folder(Folder&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, kNoHandle)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    close();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

File::~File() {
  Failure ignored;
  close(ignored);
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Failure ignored;
    close(ignored);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

std::string random_name() {
  unsigned char bytes[8];
  random_bytes(bytes);
  static const char kDigits[] = "0123456789abcdef";
  std::string name;
  for (unsigned char b : bytes) {
    name.push_back(kDigits[b >> 4]);
    name.push_back(kDigits[b & 15]);
  }
  return name;
}

std::string program_folder() {
  const char* folder = platform::program_folder_utf8();
  return folder == nullptr ? "" : folder;
}

std::optional<std::string> read_typed_line() {
  std::string line;
  Typed typed = read_console_line(line);
  if (typed == Typed::kEnded) return std::nullopt;
  if (typed == Typed::kNoConsole) {
    // A byte at a time: nothing read beyond the line, which the programs read next.
    char c;
    bool any = false;
    while (read_input_byte(c)) {
      any = true;
      if (c == '\n') break;
      line.push_back(c);
    }
    if (!any) return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace hvn::system
