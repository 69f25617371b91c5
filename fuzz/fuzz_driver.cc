#include "fuzz/fuzz_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace

void enter_gathering_folder() {
  char root[] = "/tmp/hvn-fuzz-XXXXXX";
  if (mkdtemp(root) == nullptr) std::abort();
  std::string base = root;
  if (mkdir((base + "/data").c_str(), 0755) != 0 || mkdir((base + "/work").c_str(), 0755) != 0 ||
      chdir((base + "/work").c_str()) != 0)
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
