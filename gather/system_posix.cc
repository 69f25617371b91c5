// hvn_gather's system on Linux: every name looked up from a folder's descriptor
// (openat and its kin), fork and exec for the programs, an open file description lock,
// posix_spawn for the desktop's opener.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "gather/system.h"

extern char** environ;

namespace hvn::system {

const char kSeparator = '/';
const char kProgramSuffix[] = "";

namespace {

// Before main: a write to a pipe whose reader has gone (a program that ended before its
// answers were written, a console piped into a pager that was quit) fails with EPIPE
// instead of ending the run half way; the programs get the default back (run_program).
// SIGCHLD ignored by the caller would be inherited, and the system would then reap each
// program itself: waiting for it would find none and read its status as 0.
// The standard streams the process was started without are the platform layer's
// (common/platform_posix.cc), as in the programs.
struct BrokenPipes {
  BrokenPipes() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGCHLD, SIG_DFL);
  }
} broken_pipes;

bool fail(Failure& failure, int error) {
  Why why;
  switch (error) {
    case ENOENT: why = Why::kMissing; break;
    case EEXIST: why = Why::kExists; break;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: why = Why::kDenied; break;
    case ENOSPC: case EDQUOT: why = Why::kNoSpace; break;
    case EISDIR: why = Why::kIsFolder; break;
    case ELOOP: why = Why::kIsLink; break;
    case ENOTDIR: why = Why::kNotFolder; break;
    default: why = Why::kOther; break;
  }
  failure = {why, error, ""};
  return false;
}

bool fail(Failure& failure, Why why) {
  failure = {why, 0, ""};
  return false;
}

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// The mount that `name` of `dirfd` is on ("" for dirfd itself), as the kernel numbers
// mounts: a bind mount of a folder of the same file system has a number of its own,
// where st_dev would not tell. The device stands in on kernels before 5.8.
bool mount_of(int dirfd, const char* name, std::uint64_t& mount, Failure& failure) {
  struct statx info;
  int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (statx(dirfd, name, flags, STATX_MNT_ID, &info) != 0) return fail(failure, errno);
  if (info.stx_mask & STATX_MNT_ID)
    mount = info.stx_mnt_id;
  else
    mount = static_cast<std::uint64_t>(info.stx_dev_major) << 32 | info.stx_dev_minor;
  return true;
}

// Whether folder `name` of `dirfd` is another file system mounted there.
bool mounted_at(int dirfd, const char* name, bool& mounted, Failure& failure) {
  std::uint64_t inner = 0, outer = 0;
  if (!mount_of(dirfd, name, inner, failure) || !mount_of(dirfd, "", outer, failure)) return false;
  mounted = inner != outer;
  return true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// This user's own, and written by no one else.
bool own_and_private(int fd, Failure& failure) {
  struct stat info;
  if (fstat(fd, &info) != 0) return fail(failure, errno);
  if (info.st_uid != geteuid()) return fail(failure, Why::kOtherOwner);
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return fail(failure, Why::kOthersWrite);
  return true;
}

// The names in folder `fd` but "." and "..". A failure to read the folder is one.
bool names_in(int fd, std::vector<std::string>& names, Failure& failure) {
  int listing = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
  if (dir == nullptr) {
    int error = errno;
    if (listing >= 0) close(listing);
    return fail(failure, error);
  }
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  int error = errno;
  closedir(dir);
  return error == 0 || fail(failure, error);
}

constexpr int kDeepest = 64;  // folders inside folders that empty() goes through

bool empty_folder(int fd, Failure& failure, int depth) {
  if (depth > kDeepest) return fail(failure, ELOOP);
  std::vector<std::string> names;
  if (!names_in(fd, names, failure)) return false;
  for (const std::string& name : names) {
    struct stat info;
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return fail(failure, errno);
    }
    if (S_ISDIR(info.st_mode)) {
      bool mounted = false;
      if (!mounted_at(fd, name.c_str(), mounted, failure)) return false;
      if (mounted) return fail(failure, Why::kMountPoint);
      int inner = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) return fail(failure, errno);
      bool emptied = empty_folder(inner, failure, depth + 1);
      close(inner);
      if (!emptied) return false;
      if (unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) return fail(failure, errno);
    } else if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      return fail(failure, errno);
    }
  }
  return true;
}

}  // namespace

void Folder::close() {
  if (handle_ != kNoHandle) ::close(fd_of(handle_));
  handle_ = kNoHandle;
}

bool Folder::open(const std::string& path, Failure& failure) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(failure, errno);
  path_ = path;
  handle_ = fd;
  return true;
}

bool Folder::open_inside(const Folder& parent, std::string_view name, Failure& failure) {
  close();
  std::string inner(name);
  int fd = openat(fd_of(parent.handle_), inner.c_str(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A link to a folder fails as ELOOP or as ENOTDIR: tell a link as one.
    int error = errno;
    Found found;
    Failure ignored;
    if (parent.look_up(name, found, ignored) && found.kind == Kind::kLink)
      return fail(failure, Why::kIsLink);
    return fail(failure, error);
  }
  std::uint64_t inner_mount = 0, outer_mount = 0;
  if (!mount_of(fd, "", inner_mount, failure) ||
      !mount_of(fd_of(parent.handle_), "", outer_mount, failure) ||
      (inner_mount != outer_mount && !fail(failure, Why::kMountPoint))) {
    ::close(fd);
    return false;
  }
  path_ = parent.path_of(name);
  handle_ = fd;
  return true;
}

bool Folder::make_inside(const Folder& parent, std::string_view name, Failure& failure) {
  std::string inner(name);
  if (mkdirat(fd_of(parent.handle_), inner.c_str(), 0700) != 0) return fail(failure, errno);
  // Opened by its name again: whoever may write in `parent` may have renamed it away and
  // put another there since. What was just made is this user's, private and empty.
  std::vector<std::string> names;
  if (open_inside(parent, name, failure) && own_and_private(fd_of(handle_), failure) &&
      names_in(fd_of(handle_), names, failure) && (names.empty() || !fail(failure, Why::kReplaced)))
    return true;
  close();
  return false;
}

bool Folder::look_up(std::string_view name, Found& found, Failure& failure) const {
  std::string inner(name);
  found = {};
  struct stat info;
  if (fstatat(fd_of(handle_), inner.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || fail(failure, errno);
  if (S_ISLNK(info.st_mode)) {
    found.kind = Kind::kLink;
  } else if (S_ISREG(info.st_mode)) {
    found.kind = Kind::kFile;
    found.identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    found.size = static_cast<std::uint64_t>(info.st_size);
  } else if (!S_ISDIR(info.st_mode)) {
    found.kind = Kind::kOther;
  } else {
    bool mounted = false;
    if (!mounted_at(fd_of(handle_), inner.c_str(), mounted, failure)) return false;
    found.kind = mounted ? Kind::kMountPoint : Kind::kFolder;
  }
  return true;
}

bool Folder::empty(Failure& failure) const { return empty_folder(fd_of(handle_), failure, 0); }

bool Folder::remove_file(std::string_view name, Failure& failure) const {
  std::string inner(name);
  if (unlinkat(fd_of(handle_), inner.c_str(), 0) != 0) return fail(failure, errno);
  return true;
}

bool Folder::rename(std::string_view from, const Folder& target, std::string_view to,
                    Failure& failure) const {
  std::string old_name(from), new_name(to);
  if (renameat(fd_of(handle_), old_name.c_str(), fd_of(target.handle_), new_name.c_str()) != 0)
    return fail(failure, errno);
  return true;
}

bool Folder::is_private(Failure& failure) const { return own_and_private(fd_of(handle_), failure); }

std::string_view private_advice(Kind kind) {
  return kind == Kind::kFolder ? "消すか、自分だけが書けるようにしてから（chmod 700）、もう一度実行してください"
                               : "消すか、自分だけが書けるようにしてから（chmod 600）、もう一度実行してください";
}

bool Folder::can_replace(std::string_view name, Failure& failure) const {
  std::string inner(name);
  struct stat info, folder_info;
  if (fstatat(fd_of(handle_), inner.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || fail(failure, errno);
  if (faccessat(fd_of(handle_), ".", W_OK | X_OK, AT_EACCESS) != 0) return fail(failure, errno);
  if (fstat(fd_of(handle_), &folder_info) != 0) return fail(failure, errno);
  // In a sticky folder only the file's owner, the folder's or root removes a name.
  uid_t me = geteuid();
  if ((folder_info.st_mode & S_ISVTX) && me != 0 && info.st_uid != me && folder_info.st_uid != me)
    return fail(failure, EPERM);
  return true;
}

bool Folder::sync(Failure& failure) const {
  if (fsync(fd_of(handle_)) != 0) return fail(failure, errno);
  return true;
}

bool Folder::sync_file(std::string_view name, Failure& failure) const {
  std::string inner(name);
  int fd = openat(fd_of(handle_), inner.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(failure, errno);
  struct stat info;
  bool synced = (fstat(fd, &info) == 0 || fail(failure, errno)) &&
                (S_ISREG(info.st_mode) || fail(failure, Why::kNotFile)) &&
                (fsync(fd) == 0 || fail(failure, errno));
  ::close(fd);
  return synced;
}

bool Folder::free_space(std::uint64_t& bytes, Failure& failure) const {
  struct statvfs info;
  if (fstatvfs(fd_of(handle_), &info) != 0) return fail(failure, errno);
  bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return true;
}

std::string Folder::path_of(std::string_view name) const {
  std::string path = path_;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path.append(name);
}

bool File::open_to_read(const Folder& folder, std::string_view name, Failure& failure) {
  close(failure);
  std::string inner(name);
  // Without blocking: a pipe planted at the name must not hold the run.
  int fd = openat(fd_of(folder.handle_), inner.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(failure, errno);
  struct stat info;
  bool plain = fstat(fd, &info) == 0
                   ? S_ISREG(info.st_mode) ||
                         fail(failure, S_ISDIR(info.st_mode) ? Why::kIsFolder : Why::kNotFile)
                   : fail(failure, errno);
  if (!plain) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

bool File::create_new(const Folder& folder, std::string_view name, Failure& failure) {
  close(failure);
  std::string inner(name);
  int fd = openat(fd_of(folder.handle_), inner.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return fail(failure, errno);
  handle_ = fd;
  return true;
}

bool File::create_private(const Folder& folder, Failure& failure) {
  close(failure);
  // An inode without a name; a file system that has none (O_TMPFILE) leaves /tmp's.
  int fd = openat(fd_of(folder.handle_), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return fail(failure, errno);
  handle_ = fd;
  return true;
}

bool File::rewind(Failure& failure) {
  if (lseek(fd_of(handle_), 0, SEEK_SET) != 0) return fail(failure, errno);
  return true;
}

std::optional<std::size_t> File::read(std::span<char> bytes, Failure& failure) {
  for (;;) {
    ssize_t n = ::read(fd_of(handle_), bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      fail(failure, errno);
      return std::nullopt;
    }
  }
}

bool File::write(std::string_view bytes, Failure& failure) {
  if (!write_all(fd_of(handle_), bytes)) return fail(failure, errno == 0 ? ENOSPC : errno);
  return true;
}

bool File::sync(Failure& failure) {
  if (fsync(fd_of(handle_)) != 0) return fail(failure, errno);
  return true;
}

bool File::close(Failure& failure) {
  if (handle_ < 0) return true;
  int fd = fd_of(std::exchange(handle_, -1));
  if (::close(fd) != 0) return fail(failure, errno);
  return true;
}

Lock::~Lock() {
  if (handle_ >= 0) ::close(fd_of(handle_));
}

bool Lock::take(const Folder& folder, std::string_view name, Failure& failure) {
  std::string inner(name);
  int fd = openat(fd_of(folder.handle_), inner.c_str(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return fail(failure, errno);
  struct stat info;
  bool plain = fstat(fd, &info) == 0 ? S_ISREG(info.st_mode) || fail(failure, Why::kNotFile)
                                     : fail(failure, errno);
  if (!plain || !own_and_private(fd, failure)) {
    ::close(fd);
    return false;
  }
  // An open file description lock: released however the process ends, and the lock that
  // wine maps LockFileEx onto, so a run of the Windows build excludes a Linux one too.
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EAGAIN || error == EACCES) return fail(failure, Why::kBusy);
    return fail(failure, error);
  }
  handle_ = fd;
  return true;
}

namespace {

// In the child, between fork and exec: only what async-signal-safe calls allow. The child
// ends with hvn_gather however hvn_gather ends (a parent-death signal), gets the pipes as
// its three standard streams and nothing else open, works in `folder` (by its descriptor:
// wherever another moves the run folder, "../" is still it) and takes SIGPIPE's default
// back. A failure is written to `report` as an errno, for the parent to tell.
[[noreturn]] void become_program(pid_t parent, int input, int output, int folder, int report,
                                 char* const* argv) {
  int error = 0;
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
  if (error == 0 && getppid() != parent) _exit(127);  // hvn_gather has ended already
  if (error == 0 && (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0))
    error = errno;
  if (error == 0 && fchdir(folder) != 0) error = errno;
  if (error == 0) {
    // Every descriptor above the three closes at the exec; `report` stays open until then.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {  // before Linux 5.11
      long last = sysconf(_SC_OPEN_MAX);
      for (int fd = 3; fd < (last < 0 || last > 65536 ? 65536 : last); ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // Every signal as a program started afresh has it: the default for a broken pipe,
    // and none held back by a mask the caller left.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv, environ);
    error = errno;
  }
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

int run_program(const std::string& program, const std::vector<std::string>& arguments,
                const Folder& folder, std::string_view input, Output& output,
                Failure& failure) {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, report[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
    int error = errno;
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) ::close(fd);
    fail(failure, error);
    return kNotStarted;
  }
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) become_program(parent, in[0], out[1], fd_of(folder.handle_), report[1], argv.data());
  int error = pid < 0 ? errno : 0;
  ::close(in[0]);
  ::close(out[1]);
  ::close(report[1]);
  if (pid > 0) {
    // The exec closes the report pipe; a child that could not become the program says why.
    int told = 0;
    ssize_t n;
    while ((n = ::read(report[0], &told, sizeof told)) < 0 && errno == EINTR) {
    }
    if (n == sizeof told) {
      error = told;
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  ::close(report[0]);
  if (error != 0) {
    ::close(in[1]);
    ::close(out[0]);
    fail(failure, error);
    return kNotStarted;
  }

  write_all(in[1], input);  // a program that reads less leaves the rest
  ::close(in[1]);
  for (;;) {
    char buffer[4096];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.write(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(out[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited < 0) {
    fail(failure, errno);
    return kEndUnknown;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::size_t path_excess(const Folder&, std::string_view) { return 0; }

std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void random_bytes(std::span<unsigned char> bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
}

bool write_out(std::string_view utf8) { return write_all(1, utf8); }
bool write_error(std::string_view utf8) { return write_all(2, utf8); }

bool input_is_terminal() { return isatty(0) == 1; }

bool read_input_byte(char& c) {
  for (;;) {
    ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1;
  }
}

Typed read_console_line(std::string&) { return Typed::kNoConsole; }

bool open_page(const Folder& folder, std::string_view name, Failure& failure) {
  // The desktop's opener, found on PATH as the desktop has it; it prints nothing on the
  // organiser's console and gets no other descriptor (the lock's above all: the browser
  // it starts outlives the run). Not waited for: it may wait for that browser. The page by
  // the full path of the folder opened, which begins with "/" where the name the
  // organiser gave may begin with "-".
  std::string where = "/proc/self/fd/" + std::to_string(fd_of(folder.handle_));
  std::string full(4096, '\0');
  ssize_t n = readlink(where.c_str(), full.data(), full.size());
  if (n < 0) return fail(failure, errno);
  if (static_cast<std::size_t>(n) == full.size() || full[0] != '/')
    return fail(failure, ENAMETOOLONG);
  full.resize(static_cast<std::size_t>(n));
  std::string page = full + "/" + std::string(name);
  char opener[] = "xdg-open";
  char* argv[] = {opener, page.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid;
  int error = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 || fail(failure, error);
}

bool owns_console_window() { return false; }

}  // namespace hvn::system
