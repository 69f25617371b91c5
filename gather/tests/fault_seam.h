// A failure seam for in-process tests on Linux: the calls of the C library that
// hvn_gather's system layer makes on files and folders (openat, fstat, fstatat, statx,
// faccessat, read, write, fsync, close, renameat, unlinkat, mkdirat) are defined in the
// test program itself, which the system layer linked into it calls instead of the C
// library's. While `counting`, each is numbered from 0; those numbered from `fail_from`
// up to `fail_to` fail with EIO instead of doing anything (a close is done, then says EIO,
// as a disk that lost the last writes does), and the one numbered `end_at` ends the
// process at once, as a kill would. Besides, the first rename onto `fail_rename_onto`
// fails, whatever its number.
#pragma once

namespace hvn::test {

struct FaultSeam {
  bool counting = false;
  long calls = 0;
  long fail_from = -1, fail_to = -1;
  long end_at = -1;
  long last_rename = -1;  // the number of the last renameat counted
  const char* fail_rename_onto = nullptr;

  // Counts from 0 again, failing nothing.
  void count() { *this = {true, 0, -1, -1, -1, -1, nullptr}; }
  void stop() { counting = false; }
};

extern FaultSeam fault_seam;

}  // namespace hvn::test
