#include "fuzz/fuzz_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace hvn::fuzz {

namespace {

// The folder of this process, removed when it exits.
std::string g_root;

void remove_gathering_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

}  // namespace

void enter_gathering_folder() {
  // In memory where the system offers it: the programs flush every write, and a disk
  // would make each run wait for them.
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/hvn-fuzz-XXXXXX"
                                                       : "/tmp/hvn-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  g_root = pattern;
  std::atexit(remove_gathering_folder);
  if (mkdir((g_root + "/data").c_str(), 0755) != 0 ||
      mkdir((g_root + "/work").c_str(), 0755) != 0 || chdir((g_root + "/work").c_str()) != 0)
    std::abort();
}

void put(const char* path, std::string_view bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace hvn::fuzz
