// hvn_gather's system on Windows: the wide-character calls for every path (UTF-8 in the
// rest of hvn_gather), folders held open without delete sharing so that none is renamed
// or replaced during the run, CreateProcessW for the programs (in a job that ends them
// with hvn_gather), LockFileEx, and the console written in UTF-16. The run folder and the
// lock are this user's alone: an access list that names no one else.
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
#include <restartmanager.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "gather/system.h"

namespace hvn::system {

const char kSeparator = '\\';
const char kProgramSuffix[] = ".exe";

namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string utf8_of(std::wstring_view text) {
  if (text.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

bool fail(Failure& failure, DWORD error) {
  Why why;
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME:
      why = Why::kMissing; break;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: why = Why::kExists; break;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_WRITE_PROTECT:
      why = Why::kDenied; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: why = Why::kNoSpace; break;
    case ERROR_DIRECTORY: why = Why::kNotFolder; break;
    case ERROR_LOCK_VIOLATION: why = Why::kBusy; break;
    default: why = Why::kOther; break;
  }
  failure = {why, static_cast<long>(error), ""};
  return false;
}

bool fail(Failure& failure, Why why) {
  failure = {why, 0, ""};
  return false;
}

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t stored(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// Links, junctions and mount points are all reparse points: none is ever followed. A
// file's identity and size are read through a handle that asks for its attributes alone,
// which no program holding the file can refuse.
bool look_up_path(const std::wstring& path, Found& found, Failure& failure) {
  found = {};
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || fail(failure, error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    found.kind = Kind::kLink;
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    found.kind = Kind::kFolder;
  else if (attributes & FILE_ATTRIBUTE_DEVICE)
    found.kind = Kind::kOther;
  else
    found.kind = Kind::kFile;
  if (found.kind != Kind::kFile) return true;
  HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    found = {};
    return error == ERROR_FILE_NOT_FOUND || fail(failure, error);  // gone since
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool read = GetFileInformationByHandle(handle, &info) || fail(failure, GetLastError());
  CloseHandle(handle);
  if (!read) return false;
  found.identity =
      std::to_string(info.dwVolumeSerialNumber) + ":" +
      std::to_string(static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
  found.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  return true;
}

// Whether folder `path` holds anything besides "." and "..".
bool holds_anything(const std::wstring& path, bool& holds, Failure& failure) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    holds = false;
    return error == ERROR_FILE_NOT_FOUND || fail(failure, error);
  }
  holds = false;
  do {
    std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") holds = true;
  } while (!holds && FindNextFileW(find, &entry));
  FindClose(find);
  return true;
}

// What this process's token says: its user (TokenUser) or the owner its new files get
// (TokenOwner, the administrators for an elevated run). Empty when it cannot be read.
std::vector<BYTE> token_part(TOKEN_INFORMATION_CLASS part) {
  std::vector<BYTE> bytes;
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return bytes;
  DWORD size = 0;
  GetTokenInformation(token, part, nullptr, 0, &size);
  bytes.resize(size);
  if (size == 0 || !GetTokenInformation(token, part, bytes.data(), size, &size)) bytes.clear();
  CloseHandle(token);
  return bytes;
}

PSID sid_in(const std::vector<BYTE>& part) {
  // TOKEN_USER and TOKEN_OWNER both begin with the SID's address.
  return part.empty() ? nullptr : *reinterpret_cast<const PSID*>(part.data());
}

// Who may change what is inside without being a stranger: this user, the owner of its new
// files, and the system and the administrators, who may change anything anyway.
class Trusted {
 public:
  Trusted() : user_(token_part(TokenUser)), owner_(token_part(TokenOwner)) {}
  PSID user() const { return sid_in(user_); }
  bool owns(PSID sid) const {
    return sid != nullptr && ((user() != nullptr && EqualSid(sid, user())) ||
                              (sid_in(owner_) != nullptr && EqualSid(sid, sid_in(owner_))));
  }
  bool trusts(PSID sid) const {
    return owns(sid) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
  }

 private:
  std::vector<BYTE> user_, owner_;
};

// The rights that change a file or what a folder holds.
constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                               FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                               WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Owned by this user and writable by no stranger: kOtherOwner, kOthersWrite. A missing
// access list lets everyone do everything. A drive that keeps no access lists (FAT, as on
// most USB sticks) has nothing to refuse: anyone at the machine may write on it.
bool private_by_security(HANDLE handle, Failure& failure) {
  DWORD drive = 0;
  if (GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &drive, nullptr, 0) &&
      !(drive & FILE_PERSISTENT_ACLS))
    return true;
  PSID owner = nullptr;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR security = nullptr;
  DWORD error = GetSecurityInfo(handle, SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                nullptr, &access, nullptr, &security);
  if (error != ERROR_SUCCESS) return fail(failure, error);
  Trusted trusted;
  Why why = Why::kNone;
  if (!trusted.owns(owner)) why = Why::kOtherOwner;
  else if (access == nullptr) why = Why::kOthersWrite;
  for (DWORD i = 0; why == Why::kNone && i < access->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(access, i, &entry)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    // An entry only passed on to what is made inside grants nothing here.
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
        (allowed->Header.AceFlags & INHERIT_ONLY_ACE))
      continue;
    if ((allowed->Mask & kWriteRights) && !trusted.trusts(&allowed->SidStart))
      why = Why::kOthersWrite;
  }
  LocalFree(security);
  return why == Why::kNone || fail(failure, why);
}

// Made for this user alone: one entry that gives the user every right, passed on to all
// that is made inside, and nothing taken from the folder above.
class PrivateSecurity {
 public:
  PrivateSecurity() : user_(token_part(TokenUser)) {
    PSID user = sid_in(user_);
    if (user == nullptr) return;
    access_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user));
    auto* list = reinterpret_cast<PACL>(access_.data());
    made_ = InitializeAcl(list, static_cast<DWORD>(access_.size()), ACL_REVISION) &&
            AddAccessAllowedAceEx(list, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                  FILE_ALL_ACCESS, user) &&
            InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&descriptor_, TRUE, list, FALSE) &&
            SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_ = {sizeof attributes_, &descriptor_, FALSE};
  }
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;
  // Null when the token could not be read: then nothing is made.
  SECURITY_ATTRIBUTES* attributes() { return made_ ? &attributes_ : nullptr; }

 private:
  std::vector<BYTE> user_;
  std::vector<BYTE> access_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool made_ = false;
};

// The programs holding a file open, as the Restart Manager names them ("" when it cannot).
std::string holders_of(const std::wstring& path) {
  DWORD session;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (RmStartSession(&session, 0, key) != ERROR_SUCCESS) return "";
  std::string names;
  LPCWSTR files[] = {path.c_str()};
  RM_PROCESS_INFO found[8];
  UINT needed = 0, count = 8;
  DWORD reasons = 0;
  DWORD listed = RmRegisterResources(session, 1, files, 0, nullptr, 0, nullptr);
  if (listed == ERROR_SUCCESS) listed = RmGetList(session, &needed, &count, found, &reasons);
  if (listed == ERROR_SUCCESS || listed == ERROR_MORE_DATA) {
    for (UINT i = 0; i < count && i < 8; ++i) {
      std::string name = utf8_of(found[i].strAppName);
      if (name.empty()) continue;
      if (!names.empty()) names += "」「";
      names += name;
    }
  }
  RmEndSession(session);
  return names;
}

// A folder's handle that keeps it where it is: shared for reading and writing inside,
// never for deleting or renaming it. Its owner and access list can be read through it.
HANDLE hold_folder(const std::wstring& path, DWORD flags) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

bool empty_folder(const std::wstring& path, Failure& failure, int depth) {
  if (depth > 64) return fail(failure, Why::kOther);
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || fail(failure, error);
  }
  bool emptied = true;
  do {
    std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    std::wstring inner = path + L"\\" + name;
    DWORD attributes = entry.dwFileAttributes;
    bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      emptied = empty_folder(inner, failure, depth + 1);
      if (emptied && !RemoveDirectoryW(inner.c_str())) emptied = fail(failure, GetLastError());
    } else if (folder) {
      // A junction or a link to a folder: removing it leaves what it points to alone.
      if (!RemoveDirectoryW(inner.c_str())) emptied = fail(failure, GetLastError());
    } else {
      if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(inner.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
      if (!DeleteFileW(inner.c_str())) emptied = fail(failure, GetLastError());
    }
  } while (emptied && FindNextFileW(find, &entry));
  FindClose(find);
  return emptied;
}

bool write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool is_console(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

// Text to a console in UTF-16, which shows whatever the console's code page; elsewhere
// (a file, a pipe) UTF-8 with the system's CR LF line ends.
bool write_text(DWORD which, std::string_view utf8) {
  HANDLE handle = GetStdHandle(which);
  if (is_console(handle)) {
    std::wstring text = wide(utf8);
    DWORD written = 0;
    return WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }
  std::string lines;
  for (char c : utf8) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return write_all(handle, lines);
}

// The programs set the console they share with hvn_gather to code page 932: the organiser
// gets the console back as it was.
struct ConsolePages {
  UINT output = GetConsoleOutputCP();
  UINT input = GetConsoleCP();
  ~ConsolePages() {
    if (output != 0) SetConsoleOutputCP(output);
    if (input != 0) SetConsoleCP(input);
  }
} console_pages;

// The job the programs run in: when hvn_gather ends, however it ends, the system closes
// its handle and ends every process in it. Null when the system offers none.
HANDLE children_job() {
  static HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (made != nullptr &&
        !SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      made = nullptr;
    }
    return made;
  }();
  return job;
}

}  // namespace

void Folder::close() {
  if (handle_ != kNoHandle) CloseHandle(handle_of(handle_));
  handle_ = kNoHandle;
}

bool Folder::open(const std::string& path, Failure& failure) {
  close();
  std::wstring native = wide(path);
  DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return fail(failure, GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return fail(failure, Why::kNotFolder);
  HANDLE handle = hold_folder(native, 0);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  path_ = path;
  handle_ = stored(handle);
  return true;
}

bool Folder::open_inside(const Folder& parent, std::string_view name, Failure& failure) {
  close();
  std::string path = parent.path_of(name);
  std::wstring native = wide(path);
  Found found;
  if (!look_up_path(native, found, failure)) return false;
  if (found.kind == Kind::kLink) return fail(failure, Why::kIsLink);
  if (found.kind == Kind::kMissing) return fail(failure, Why::kMissing);
  if (found.kind != Kind::kFolder) return fail(failure, Why::kNotFolder);
  HANDLE handle = hold_folder(native, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  bool plain = GetFileInformationByHandle(handle, &info)
                   ? !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                         fail(failure, Why::kIsLink)  // made a link since it was looked at
                   : fail(failure, GetLastError());
  if (!plain) {
    CloseHandle(handle);
    return false;
  }
  path_ = path;
  handle_ = stored(handle);
  return true;
}

bool Folder::make_inside(const Folder& parent, std::string_view name, Failure& failure) {
  PrivateSecurity alone;
  if (alone.attributes() == nullptr) return fail(failure, GetLastError());
  if (!CreateDirectoryW(wide(parent.path_of(name)).c_str(), alone.attributes()))
    return fail(failure, GetLastError());
  // Opened by its name again: whoever may delete in `parent` may have moved it away and
  // put another there since. What was just made is this user's, private and empty; once
  // held, it stays where it is.
  bool holds = false;
  if (open_inside(parent, name, failure) && private_by_security(handle_of(handle_), failure) &&
      holds_anything(wide(path_), holds, failure) && (!holds || fail(failure, Why::kReplaced)))
    return true;
  close();
  return false;
}

bool Folder::look_up(std::string_view name, Found& found, Failure& failure) const {
  return look_up_path(wide(path_of(name)), found, failure);
}

bool Folder::empty(Failure& failure) const { return empty_folder(wide(path_), failure, 0); }

bool Folder::remove_file(std::string_view name, Failure& failure) const {
  if (!DeleteFileW(wide(path_of(name)).c_str())) return fail(failure, GetLastError());
  return true;
}

bool Folder::rename(std::string_view from, const Folder& target, std::string_view to,
                    Failure& failure) const {
  // Written through: the rename is on the disk when the call returns.
  std::wstring placed = wide(target.path_of(to));
  if (!MoveFileExW(wide(path_of(from)).c_str(), placed.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(failure, GetLastError());
  // A file moved keeps its access list: one made in hvn-run/ for this user alone takes
  // that of the folder it now stands in instead, as a file written there would have.
  if (&target != this) {
    ACL none;
    if (InitializeAcl(&none, sizeof none, ACL_REVISION))
      SetNamedSecurityInfoW(placed.data(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, &none, nullptr);
  }
  return true;
}

bool Folder::is_private(Failure& failure) const {
  return private_by_security(handle_of(handle_), failure);
}

// Made again by the next run, for this user alone.
std::string_view private_advice(Kind) {
  return "消してから、もう一度実行してください（次の実行が自分だけのものとして作り直します）";
}

bool Folder::can_replace(std::string_view name, Failure& failure) const {
  std::wstring native = wide(path_of(name));
  DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || fail(failure, error);
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) return fail(failure, Why::kDenied);
  // Opened for deletion with every sharing a rename leaves to others: a program that
  // holds the file without sharing its deletion refuses it (a sharing violation).
  HANDLE handle = CreateFileW(native.c_str(), DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    fail(failure, error);
    if (error == ERROR_SHARING_VIOLATION) failure.holder = holders_of(native);
    return false;
  }
  CloseHandle(handle);
  return true;
}

// Windows cannot flush a folder; every rename was written through already.
bool Folder::sync(Failure&) const { return true; }

bool Folder::sync_file(std::string_view name, Failure& failure) const {
  // Only a handle that may write flushes a file.
  HANDLE handle = CreateFileW(wide(path_of(name)).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  bool synced = (GetFileType(handle) == FILE_TYPE_DISK || fail(failure, Why::kNotFile)) &&
                (FlushFileBuffers(handle) || fail(failure, GetLastError()));
  CloseHandle(handle);
  return synced;
}

bool Folder::free_space(std::uint64_t& bytes, Failure& failure) const {
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(wide(path_).c_str(), &available, nullptr, nullptr))
    return fail(failure, GetLastError());
  bytes = available.QuadPart;
  return true;
}

// Joined with the separator the organiser wrote: a path given with "/" keeps it.
std::string Folder::path_of(std::string_view name) const {
  std::string path = path_;
  bool slashes = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
  if (!path.empty() && path.back() != '\\' && path.back() != '/')
    path.push_back(slashes ? '/' : '\\');
  return path.append(name);
}

bool File::open_to_read(const Folder& folder, std::string_view name, Failure& failure) {
  close(failure);
  std::wstring native = wide(folder.path_of(name));
  Found found;
  if (!look_up_path(native, found, failure)) return false;
  if (found.kind == Kind::kMissing) return fail(failure, Why::kMissing);
  if (found.kind == Kind::kLink) return fail(failure, Why::kIsLink);
  if (found.kind == Kind::kFolder) return fail(failure, Why::kIsFolder);
  if (found.kind != Kind::kFile) return fail(failure, Why::kNotFile);
  HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return fail(failure, Why::kNotFile);
  }
  handle_ = stored(handle);
  return true;
}

bool File::create_new(const Folder& folder, std::string_view name, Failure& failure) {
  close(failure);
  HANDLE handle = CreateFileW(wide(folder.path_of(name)).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  handle_ = stored(handle);
  return true;
}

bool File::create_private(const Folder& folder, Failure& failure) {
  close(failure);
  // Shared with no one, and deleted when its handle closes, even when the process is
  // killed. Hidden while the run holds it.
  std::string name = ".hvn-private-" + random_name();
  HANDLE handle = CreateFileW(wide(folder.path_of(name)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  handle_ = stored(handle);
  return true;
}

bool File::rewind(Failure& failure) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle_of(handle_), start, nullptr, FILE_BEGIN)) return fail(failure, GetLastError());
  return true;
}

std::optional<std::size_t> File::read(std::span<char> bytes, Failure& failure) {
  DWORD got = 0;
  DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
  if (!ReadFile(handle_of(handle_), bytes.data(), size, &got, nullptr)) {
    fail(failure, GetLastError());
    return std::nullopt;
  }
  return static_cast<std::size_t>(got);
}

bool File::write(std::string_view bytes, Failure& failure) {
  if (!write_all(handle_of(handle_), bytes)) return fail(failure, GetLastError());
  return true;
}

bool File::sync(Failure& failure) {
  if (!FlushFileBuffers(handle_of(handle_))) return fail(failure, GetLastError());
  return true;
}

bool File::close(Failure& failure) {
  if (handle_ < 0) return true;
  if (!CloseHandle(handle_of(std::exchange(handle_, -1)))) return fail(failure, GetLastError());
  return true;
}

Lock::~Lock() {
  if (handle_ >= 0) CloseHandle(handle_of(handle_));
}

bool Lock::take(const Folder& folder, std::string_view name, Failure& failure) {
  std::wstring native = wide(folder.path_of(name));
  Found found;
  if (!look_up_path(native, found, failure)) return false;
  if (found.kind == Kind::kLink) return fail(failure, Why::kIsLink);
  if (found.kind != Kind::kFile && found.kind != Kind::kMissing)
    return fail(failure, Why::kNotFile);
  PrivateSecurity alone;
  if (alone.attributes() == nullptr) return fail(failure, GetLastError());
  HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              alone.attributes(), OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, GetLastError());
  if (!private_by_security(handle, failure)) {
    CloseHandle(handle);
    return false;
  }
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                  MAXDWORD, &whole)) {
    DWORD error = GetLastError();
    CloseHandle(handle);
    return fail(failure, error == ERROR_IO_PENDING ? ERROR_LOCK_VIOLATION : error);
  }
  handle_ = stored(handle);
  return true;
}

int run_program(const std::string& program, const std::vector<std::string>& arguments,
                const Folder& folder, std::string_view input, Output& output,
                Failure& failure) {
  // Only the child's ends of the two pipes are inherited.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write;
  if (!CreatePipe(&in_read, &in_write, &inherited, 0)) {
    fail(failure, GetLastError());
    return kNotStarted;
  }
  if (!CreatePipe(&out_read, &out_write, &inherited, 0)) {
    DWORD error = GetLastError();
    CloseHandle(in_read);
    CloseHandle(in_write);
    fail(failure, error);
    return kNotStarted;
  }
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);

  // The two pipe ends are all the child inherits, whatever else is inheritable here.
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in_read;
  startup.StartupInfo.hStdOutput = out_write;
  startup.StartupInfo.hStdError = out_write;
  HANDLE inherited_handles[2] = {in_read, out_write};
  // Born in the job that ends it with hvn_gather (Windows 10 and later): no moment in which
  // a kill of hvn_gather would leave it outside. Where the system cannot name the job at
  // the start, the program is started suspended and put in the job before it runs, and a
  // kill between the two leaves it suspended.
  HANDLE job = children_job();
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 2, 0, &list_size);
  std::string list_bytes(list_size, '\0');
  auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  bool listed =
      list_size > 0 && InitializeProcThreadAttributeList(list, 2, 0, &list_size) &&
      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited_handles,
                                sizeof inherited_handles, nullptr, nullptr);
  bool born_in_job = listed && job != nullptr &&
                     UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &job,
                                               sizeof job, nullptr, nullptr);
  if (listed) startup.lpAttributeList = list;
  std::wstring path = wide(program);
  std::wstring command = L"\"" + path + L"\"";
  for (const std::string& argument : arguments) command += L" " + wide(argument);
  wchar_t folder_path[MAX_PATH * 4];
  DWORD n = GetFullPathNameW(wide(folder.path()).c_str(), MAX_PATH * 4, folder_path, nullptr);
  DWORD flags = (born_in_job ? 0 : CREATE_SUSPENDED) | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION process{};
  DWORD error = ERROR_BAD_PATHNAME;
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && n > 0 && n < MAX_PATH * 4; ++attempt) {
    started = CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                             folder_path, &startup.StartupInfo, &process);
    error = GetLastError();
    // An internal error of the system (seen under load) passes: tried again, and said so.
    if (started || error != ERROR_INTERNAL_ERROR) break;
    write_text(STD_ERROR_HANDLE, "hvn_gather: " + utf8_of(path) +
                                     " の起動がシステムのエラー（番号 1359）で失敗したので、やり直します\n");
    Sleep(200);
  }
  if (listed) DeleteProcThreadAttributeList(list);
  CloseHandle(in_read);
  CloseHandle(out_write);
  if (!started) {
    CloseHandle(in_write);
    CloseHandle(out_read);
    fail(failure, error);
    return kNotStarted;
  }
  if (!born_in_job) {
    if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
  }
  CloseHandle(process.hThread);

  write_all(in_write, input);  // a program that reads less leaves the rest
  CloseHandle(in_write);
  for (;;) {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(out_read, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
    output.write(std::string_view(buffer, got));
  }
  CloseHandle(out_read);
  DWORD status = 1;
  bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process.hProcess, &status);
  if (!ended) fail(failure, GetLastError());
  CloseHandle(process.hProcess);
  return ended ? static_cast<int>(status) : kEndUnknown;
}

std::size_t path_excess(const Folder& folder, std::string_view deepest) {
  std::wstring native = wide(folder.path());
  DWORD n = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);  // with its null
  if (n == 0) return 0;  // the opening of the folder has said what is wrong
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(native.c_str(), n, full.data(), nullptr);
  full.resize(n);
  std::size_t length = full.size() + (full.ends_with(L'\\') ? 0 : 1) + wide(deepest).size();
  constexpr std::size_t kLongest = MAX_PATH - 1;  // without the null
  return length > kLongest ? length - kLongest : 0;
}

std::vector<std::string> arguments(int, char**) {
  int count = 0;
  wchar_t** wide_arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(utf8_of(wide_arguments[i]));
  LocalFree(wide_arguments);
  return out;
}

void random_bytes(std::span<unsigned char> bytes) {
  BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                  BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

bool write_out(std::string_view utf8) { return write_text(STD_OUTPUT_HANDLE, utf8); }
bool write_error(std::string_view utf8) { return write_text(STD_ERROR_HANDLE, utf8); }

bool input_is_terminal() { return is_console(GetStdHandle(STD_INPUT_HANDLE)); }

bool read_input_byte(char& c) {
  DWORD got = 0;
  return ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1;
}

Typed read_console_line(std::string& line) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!is_console(input)) return Typed::kNoConsole;
  std::wstring typed;
  for (;;) {
    wchar_t c;
    DWORD got = 0;
    if (!ReadConsoleW(input, &c, 1, &got, nullptr) || got == 0) break;
    if (c == L'\n') break;
    typed.push_back(c);
  }
  // Ctrl-Z, then Enter: the end of the input on a Windows console.
  if (typed.empty() || typed[0] == 0x1A) return Typed::kEnded;
  line = utf8_of(typed);
  return Typed::kLine;
}

bool open_page(const Folder& folder, std::string_view name, Failure& failure) {
  // The file's own handler: the default browser for a page, given its full path, which
  // begins with a drive or "\\" where the name the organiser gave may begin with "-".
  std::wstring page = wide(folder.path_of(name));
  DWORD n = GetFullPathNameW(page.c_str(), 0, nullptr, nullptr);
  if (n == 0) return fail(failure, GetLastError());
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(page.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return fail(failure, GetLastError());
  full.resize(n);
  HINSTANCE done = ShellExecuteW(nullptr, L"open", full.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<std::intptr_t>(done) > 32) return true;
  return fail(failure, GetLastError());
}

bool owns_console_window() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace hvn::system
