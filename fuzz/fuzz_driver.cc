#include "fuzz/fuzz_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace hvn::fuzz {

namespace {

// The folder of this process, removed when it exits, and its work/.
std::string g_root;
std::string g_work;

void remove_gathering_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

}  // namespace

void make_gathering_folder() {
  // In memory where the system offers it: the programs flush every write, and a disk
  // would make each run wait for them.
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/hvn-fuzz-XXXXXX"
                                                       : "/tmp/hvn-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  g_root = pattern;
  g_work = g_root + "/work";
  std::atexit(remove_gathering_folder);
  if (mkdir((g_root + "/data").c_str(), 0755) != 0 || mkdir(g_work.c_str(), 0755) != 0)
    std::abort();
}

const std::string& working_folder() { return g_work; }

void put(const char* path, std::string_view bytes) {
  std::FILE* file = std::fopen((g_work + "/" + path).c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace hvn::fuzz
