// A failure seam for the end-to-end tests on Linux, loaded into hvn_gather with
// LD_PRELOAD: the first renames onto the name in HVN_FAIL_RENAME (as many as
// HVN_FAIL_RENAME_TIMES says, 1 if it is not set) fail as on a full disk, as a rename
// that no check beforehand can foresee does. Every other rename is the C library's.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int renameat(int from_folder, const char* from,
                                                                int to_folder, const char* to) {
  using Renameat = int (*)(int, const char*, int, const char*);
  static Renameat real = reinterpret_cast<Renameat>(dlsym(RTLD_NEXT, "renameat"));
  static int failed = 0;
  const char* failing = std::getenv("HVN_FAIL_RENAME");
  const char* times = std::getenv("HVN_FAIL_RENAME_TIMES");
  if (failing != nullptr && std::strcmp(to, failing) == 0 &&
      failed < (times != nullptr ? std::atoi(times) : 1)) {
    ++failed;
    errno = ENOSPC;
    return -1;
  }
  return real(from_folder, from, to_folder, to);
}
