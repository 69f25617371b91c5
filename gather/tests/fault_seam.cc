/*
 * Interposes the C library's file and folder calls inside the test program, so the code under test
 * reaches these wrappers first. Each wrapper asks fails() whether its numbered call should fail;
 * if not, it forwards to the real function found with dlsym(RTLD_NEXT). All wrappers share the
 * global fault_seam, so call numbers run across every wrapper in the order the calls happen. Tests
 * must call count() before the faults take effect.
 */
#include "gather/tests/fault_seam.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace hvn::test {

// Starts with counting off, so every call passes straight through until a test calls count().
FaultSeam fault_seam;

namespace {

// True when this call is to fail; ends the process at the call it is to end at.
bool fails() {
  if (!fault_seam.counting) return false;
  // The post-increment numbers calls from 0. With fail_from 3 and fail_to 5, calls 3 and 4 fail.
  // The end_at check comes first, so that call exits even inside the failing range.
  long n = fault_seam.calls++;
  // _exit skips atexit handlers and stdio flushing, much as a kill would.
  if (n == fault_seam.end_at) _exit(0);
  if (n < fault_seam.fail_from || n >= fault_seam.fail_to) return false;
  errno = EIO;
  return true;
}

template <class Function>
Function real(const char* name) {
  // RTLD_NEXT searches the objects loaded after this one, which finds the C library's own
  // definition rather than this wrapper.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

}  // namespace hvn::test

using hvn::test::fails;
using hvn::test::real;

extern "C" {

int openat(int folder, const char* name, int flags, ...) {
  // The static is resolved once, on the first call.
  static auto call = real<int (*)(int, const char*, int, ...)>("openat");
  mode_t mode = 0;
  // The mode argument is passed only with these flags; reading it otherwise would take an argument
  // that was never passed. It is read as int because of variadic promotion.
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list more;
    va_start(more, flags);
    mode = static_cast<mode_t>(va_arg(more, int));
    va_end(more);
  }
  return fails() ? -1 : call(folder, name, flags, mode);
}

int fstat(int fd, struct stat* info) noexcept {
  static auto call = real<int (*)(int, struct stat*)>("fstat");
  return fails() ? -1 : call(fd, info);
}

int fstatat(int folder, const char* name, struct stat* info, int flags) noexcept {
  static auto call = real<int (*)(int, const char*, struct stat*, int)>("fstatat");
  return fails() ? -1 : call(folder, name, info, flags);
}

int statx(int folder, const char* name, int flags, unsigned int mask, struct statx* info) noexcept {
  static auto call = real<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
  return fails() ? -1 : call(folder, name, flags, mask, info);
}

int faccessat(int folder, const char* name, int mode, int flags) noexcept {
  static auto call = real<int (*)(int, const char*, int, int)>("faccessat");
  return fails() ? -1 : call(folder, name, mode, flags);
}

ssize_t read(int fd, void* bytes, size_t size) {
  static auto call = real<ssize_t (*)(int, void*, size_t)>("read");
  return fails() ? -1 : call(fd, bytes, size);
}

ssize_t write(int fd, const void* bytes, size_t size) {
  static auto call = real<ssize_t (*)(int, const void*, size_t)>("write");
  return fails() ? -1 : call(fd, bytes, size);
}

int fsync(int fd) {
  static auto call = real<int (*)(int)>("fsync");
  return fails() ? -1 : call(fd);
}

int close(int fd) {
  static auto call = real<int (*)(int)>("close");
  // The descriptor is closed before the fault check, so it is released even when EIO is returned.
  int closed = call(fd);
  return fails() ? -1 : closed;
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) noexcept {
  static auto call = real<int (*)(int, const char*, int, const char*)>("renameat");
  hvn::test::FaultSeam& seam = hvn::test::fault_seam;
  // The number is recorded before fails() increments calls, so last_rename equals this call's own
  // number.
  if (seam.counting) seam.last_rename = seam.calls;
  if (fails()) return -1;
  if (seam.counting && seam.fail_rename_onto != nullptr &&
      std::strcmp(to, seam.fail_rename_onto) == 0) {
    // Clearing the name makes only the first matching rename fail.
    seam.fail_rename_onto = nullptr;
    errno = EIO;
    return -1;
  }
  return call(from_folder, from, to_folder, to);
}

int unlinkat(int folder, const char* name, int flags) noexcept {
  static auto call = real<int (*)(int, const char*, int)>("unlinkat");
  return fails() ? -1 : call(folder, name, flags);
}

int mkdirat(int folder, const char* name, mode_t mode) noexcept {
  static auto call = real<int (*)(int, const char*, mode_t)>("mkdirat");
  return fails() ? -1 : call(folder, name, mode);
}

}  // extern "C"
