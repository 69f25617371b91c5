// What both platforms' systems share: the handles' lifetimes, the random names.
#include <utility>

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

}  // namespace hvn::system
