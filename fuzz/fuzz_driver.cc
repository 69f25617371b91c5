#include "fuzz/fuzz_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/log_area.h"
#include "common/program_end.h"
#include "common/run_log_call.h"

namespace hvn::fuzz {

std::jmp_buf g_run_ended;
int g_end_status = -1;

namespace {

[[noreturn]] void run_ended(int status) {
  g_end_status = status;
  std::longjmp(g_run_ended, 1);
}

int run_log_stand_in(void* block) {
  static_cast<LogArea*>(block)->LOG_STATUS = "OK";
  return 0;
}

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
  if (std::freopen("/dev/null", "rb", stdin) == nullptr) std::abort();
  use_run_log_entry(run_log_stand_in);
  set_process_end(run_ended);
}

void put(const char* path, std::string_view bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace hvn::fuzz
