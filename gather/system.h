// What hvn_gather needs of the system: folders held open for the run, files created new
// and put in place by renaming, a lock, the programs run as child processes, and the
// console in UTF-8. CMake compiles one of system_posix.cc or system_win32.cc; nothing
// else knows which. Paths and names are UTF-8 on Windows (the wide calls take them) and
// the system's bytes on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hvn::system {

// Why an operation failed, as the organiser is told it.
enum class Why {
  kNone,
  kMissing,  // no such file or folder
  kExists,   // something is there already
  kDenied,   // not allowed, read-only, or in use by another program
  kNoSpace,  // the disk is full
  kIsFolder,
  kIsLink,      // a symbolic link (on Windows any reparse point: a link or a junction)
  kMountPoint,  // another file system mounted there
  kNotFile,     // neither a plain file nor a folder (a device, a pipe)
  kNotFolder,
  kBusy,         // the lock is held by another run
  kOtherOwner,   // owned by another user
  kOthersWrite,  // others than its owner may write it
  kReplaced,     // not what was just made or put there: another has taken its place
  kDamaged,      // its content is not what this run writes there
  kOther,        // `code` says which
};
struct Failure {
  Why why = Why::kNone;
  long code = 0;  // errno, or the error of Windows
  std::string holder;  // the programs holding the file, where Windows can name them
};

enum class Kind { kMissing, kFile, kFolder, kLink, kMountPoint, kOther };

// What stands at a name, as looked at once.
struct Found {
  Kind kind = Kind::kMissing;
  // For a file: which one, as its volume numbers it, the same under every name a rename
  // gives it there; "" for anything else.
  std::string identity;
  std::uint64_t size = 0;  // a file's bytes
};

class Output;

// The platform's separator, and the suffix of its programs ("" or ".exe").
extern const char kSeparator;
extern const char kProgramSuffix[];

// A folder held open for the run. Every name is looked up in the folder itself, never
// again through its path, so a folder renamed or replaced by a link meanwhile is not
// followed (on Windows the folder cannot be renamed or removed while it is held).
class Folder {
 public:
  Folder() = default;
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The folder the organiser names, through links if it is one. kMissing, kNotFolder.
  bool open(const std::string& path, Failure& failure);
  // Folder `name` inside `parent`: never through a link (kIsLink) and never another file
  // system mounted there (kMountPoint).
  bool open_inside(const Folder& parent, std::string_view name, Failure& failure);
  // Makes folder `name` inside `parent`, for this user alone (kExists if anything is
  // there), then opens it and checks that what it opened is that folder: this user's,
  // private and empty. Whoever may write in `parent` may put another in its place
  // meanwhile: kOtherOwner, kOthersWrite or kReplaced.
  bool make_inside(const Folder& parent, std::string_view name, Failure& failure);

  // Whether the folder is this user's own and no one else may write in it (on Linux its
  // owner and mode; kOtherOwner, kOthersWrite): the programs open their files in it by
  // name, so no one else may change it while they run.
  bool is_private(Failure& failure) const;
  // What stands at `name`, without following a link; kMountPoint for a folder that is one.
  // False, with `failure` set, when the system cannot tell: an error is never a kind.
  bool look_up(std::string_view name, Found& found, Failure& failure) const;
  // Removes everything inside: links themselves, never what they point to; stops at a
  // mount point inside (kMountPoint) without emptying it.
  bool empty(Failure& failure) const;
  bool remove_file(std::string_view name, Failure& failure) const;
  // Puts file `from` of this folder in place as `to` of `target`, replacing a file there
  // at once; never follows a link at either name.
  bool rename(std::string_view from, const Folder& target, std::string_view to,
              Failure& failure) const;
  // Whether a rename onto `name` can replace what is there (true when nothing is): the
  // folder lets this user remove it (kDenied), and on Windows no program holds it open
  // without sharing its deletion and it is not read-only (kDenied).
  bool can_replace(std::string_view name, Failure& failure) const;
  // Makes the names written so far last through a power failure.
  bool sync(Failure& failure) const;
  // Makes the bytes of file `name`, written by another process, last the same way.
  bool sync_file(std::string_view name, Failure& failure) const;
  // The bytes this user may still write on the folder's disk.
  bool free_space(std::uint64_t& bytes, Failure& failure) const;

  const std::string& path() const { return path_; }
  std::string path_of(std::string_view name) const;
  bool is_open() const { return handle_ != kNoHandle; }

 private:
  friend class File;
  friend class Lock;
  friend bool open_page(const Folder&, std::string_view, Failure&);
  friend int run_program(const std::string&, const std::vector<std::string>&, const Folder&,
                         std::string_view, Output&, Failure&);
  static constexpr std::intptr_t kNoHandle = -1;
  void close();

  std::string path_;
  std::intptr_t handle_ = kNoHandle;  // a file descriptor, or a Windows handle
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // A plain file of `folder` to read: never through a link (kIsLink), never a folder or a
  // device (kIsFolder, kNotFile).
  bool open_to_read(const Folder& folder, std::string_view name, Failure& failure);
  // A new file of `folder` to write: fails if anything is there, a link included (kExists).
  bool create_new(const Folder& folder, std::string_view name, Failure& failure);
  // A file of this process alone, to write and read back, on the disk of `folder` where
  // the system allows (else in its temporary folder): no one else can open it, and it is
  // gone once closed, however the process ends.
  bool create_private(const Folder& folder, Failure& failure);
  // Back to the start, to read what was written.
  bool rewind(Failure& failure);

  // What one read gives, up to bytes.size(); 0 at the end; nullopt on a failure.
  std::optional<std::size_t> read(std::span<char> bytes, Failure& failure);
  bool write(std::string_view bytes, Failure& failure);
  bool sync(Failure& failure);  // on the disk, through a power failure
  bool close(Failure& failure);  // a failure here can be the write's (a full disk)

 private:
  std::intptr_t handle_ = -1;
};

// Reads the rest of `file` in pieces, calling take(bytes) with each; take returns false
// to stop there. False, with `failure` set, when a read fails.
template <class Take>
bool read_pieces(File& file, Failure& failure, Take take) {
  std::string piece(65536, '\0');
  for (;;) {
    std::optional<std::size_t> n = file.read(piece, failure);
    if (!n) return false;
    if (*n == 0 || !take(std::string_view(piece).substr(0, *n))) return true;
  }
}

// What the organiser can do when the run folder (kFolder) or the lock (kFile) is refused as
// not theirs alone, as a sentence to end the message with.
std::string_view private_advice(Kind kind);

// The exclusive lock of the run on a folder, taken on its file `name` (created for this
// user alone if missing, never through a link; refused as Folder::is_private refuses a
// folder) and held until the process ends. Another process that
// holds it makes take() fail with kBusy at once.
class Lock {
 public:
  Lock() = default;
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool take(const Folder& folder, std::string_view name, Failure& failure);

 private:
  std::intptr_t handle_ = -1;
};

// Where the output of a child process goes, as it comes.
class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Runs `program` (a full path, never searched for) with `arguments` (no spaces or
// quotes in them), in `folder`, with `input` as all it reads (a few bytes: it is written
// at once); what it writes to its standard output and error goes to `output`. Returns
// its exit status (128 and the signal for one killed by a signal), or, with `failure`
// set, kNotStarted when it could not be started and kEndUnknown when how it ended could
// not be told.
inline constexpr int kNotStarted = -1;
inline constexpr int kEndUnknown = -2;
int run_program(const std::string& program, const std::vector<std::string>& arguments,
                const Folder& folder, std::string_view input, Output& output,
                Failure& failure);

// How many characters too long the full path of `folder` is for a run in it: with
// `deepest`, the longest path the run uses inside it, appended, it must fit the system's
// limit on a path (on Windows MAX_PATH, which the programs' current folder and files are
// held to). 0 when it fits; always 0 on Linux.
std::size_t path_excess(const Folder& folder, std::string_view deepest);

// The arguments in UTF-8 on Windows (from the wide command line), as given elsewhere.
std::vector<std::string> arguments(int argc, char** argv);
// The folder of the running program, ending in a separator; "" when the system cannot
// tell it. The programs it runs are taken from there only.
std::string program_folder();
// The system's random source, which no one can foresee.
void random_bytes(std::span<unsigned char> bytes);
std::string random_name();  // sixteen hexadecimal digits of it

// The console: UTF-8 text to the standard output or error (UTF-16 on a Windows console,
// whatever its code page; CR LF for LF elsewhere on Windows). False when it cannot be
// written.
bool write_out(std::string_view utf8);
bool write_error(std::string_view utf8);
// Whether the standard input is a terminal the organiser types on.
bool input_is_terminal();
// One line typed, in UTF-8, without its line end; nullopt once the input has ended.
std::optional<std::string> read_typed_line();
// What each platform's twin gives read_typed_line(), which both share.
// One byte of the standard input; false at its end or on a failure.
bool read_input_byte(char& c);
// A line typed on a console (Windows reads it in UTF-16 and gives UTF-8, its CR kept):
// kNoConsole when the standard input is none, kEnded once its input has ended.
enum class Typed { kNoConsole, kLine, kEnded };
Typed read_console_line(std::string& line);

// Opens file `name` of `folder` (a page) in the organiser's default browser, and returns
// once it is handed over: xdg-open on Linux, the shell's "open" on Windows. The opener is
// given the page's full path, which no opener takes for an option.
bool open_page(const Folder& folder, std::string_view name, Failure& failure);
// Whether the console window is the program's own (Windows, started from Explorer or by
// a folder dropped on it): it closes when the program ends.
bool owns_console_window();

}  // namespace hvn::system
