#include "common/record_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "common/platform.h"

namespace hvn {

namespace {

// The one map from the system's error numbers to statuses.
std::string_view status_for(int error, bool opening) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return opening ? "35" : "30";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return opening ? "37" : "30";
    case ENOSPC:
    case EFBIG:
      return "34";
    default:
      return "30";
  }
}

constexpr std::string_view kStatusAlreadyOpen = "41";
constexpr std::string_view kStatusNotOpen = "42";
constexpr std::string_view kStatusNotForInput = "47";
constexpr std::string_view kStatusNotForOutput = "48";

}  // namespace

RecordFile::RecordFile(const char* path, Kind kind, Text<2>& status)
    : path_(path), kind_(kind), status_(status) {}

RecordFile::~RecordFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void RecordFile::open_input(Environment& env) { open(env, "rb", true); }
void RecordFile::open_output(Environment& env) { open(env, "wb", false); }
void RecordFile::open_append(Environment& env) { open(env, "ab", false); }

void RecordFile::open(Environment& env, const char* mode, bool for_input) {
  if (file_ != nullptr) {
    status_ = kStatusAlreadyOpen;
    return;
  }
  errno = 0;
  file_ = env.open_file(path_, mode);
  if (file_ == nullptr) {
    status_ = status_for(errno, true);
    return;
  }
  for_input_ = for_input;
  records_read_ = 0;
  held_back_ = false;
  ahead_next_ = ahead_end_ = 0;
  status_ = "00";
}

void RecordFile::fail(int error) { status_ = status_for(error, false); }

RecordFile::Read RecordFile::read(std::span<char> record) {
  if (kind_ == kLines) {
    Line line = read_line(record);
    if (line.read == Read::kRecord) assign_text(record, line.text);
    return line.read;
  }
  if (file_ == nullptr || !for_input_) {
    status_ = kStatusNotForInput;
    return Read::kFailed;
  }
  errno = 0;
  std::size_t got = std::fread(record.data(), 1, record.size(), file_);
  if (got == record.size()) return counted();
  if (std::ferror(file_)) {
    fail(errno);
    return Read::kFailed;
  }
  if (got == 0) {
    status_ = kStatusEnd;
    return Read::kEnd;
  }
  status_ = kStatusShortRecord;
  return Read::kFailed;
}

RecordFile::Line RecordFile::read_across_blocks(std::span<char> spill) {
  if (file_ == nullptr || !for_input_ || kind_ != kLines) {
    status_ = kStatusNotForInput;
    return {Read::kFailed};
  }
  std::size_t length = 0;
  bool cr_last = false;
  bool line_end = false;
  while (!line_end) {
    if (ahead_next_ == ahead_end_) {
      // One read of the system at a time: a writer that keeps the file open after the
      // last line wanted must not hold the program up.
      errno = 0;
      std::optional<std::size_t> got = platform::read_some(file_, ahead_);
      if (!got) {
        fail(errno);
        return {Read::kFailed};
      }
      if (*got == 0) break;
      ahead_next_ = 0;
      ahead_end_ = *got;
    }
    const char* from = ahead_.data() + ahead_next_;
    std::size_t n = ahead_end_ - ahead_next_;
    if (const void* lf = std::memchr(from, '\n', n)) {
      n = static_cast<std::size_t>(static_cast<const char*>(lf) - from);
      line_end = true;
    }
    if (length < spill.size())
      std::memcpy(spill.data() + length, from, std::min(n, spill.size() - length));
    if (n > 0) cr_last = from[n - 1] == '\r';
    length += n;
    ahead_next_ += line_end ? n + 1 : n;
  }
  if (!line_end && length == 0) {
    status_ = kStatusEnd;
    return {Read::kEnd};
  }
  if (line_end && cr_last) --length;
  // Gathered lines are few: the rest of `spill` is made spaces, as a record's would be.
  std::size_t kept = std::min(length, spill.size());
  assign_text(spill.subspan(kept), {});
  counted();
  return {Read::kRecord, {spill.data(), kept}};
}

void RecordFile::write(std::span<const char> record, Flush flush) {
  if (file_ == nullptr || for_input_) {
    status_ = kStatusNotForOutput;
    return;
  }
  std::size_t length = record.size();
  std::string_view end = "";  // a fixed record has none; never a null pointer to copy from
  if (kind_ == kLines) {
    length = trimmed_length({record.data(), record.size()});
    end = platform::kLineEnd;
  }
  errno = 0;
  bool ok;
  std::array<char, 256> piece;
  if (flush == Flush::kNow && !held_back_ && length + end.size() <= piece.size()) {
    // Nothing held back, so the record and its line end go to the file in one system
    // call, not through the stream: the run log takes one a line.
    std::memcpy(piece.data(), record.data(), length);
    std::memcpy(piece.data() + length, end.data(), end.size());
    ok = platform::write_through(file_, {piece.data(), length + end.size()});
  } else {
    ok = std::fwrite(record.data(), 1, length, file_) == length &&
         std::fwrite(end.data(), 1, end.size(), file_) == end.size();
    // Flushed at once unless asked otherwise: a failing disk shows in this status, and
    // nothing is lost however the process ends.
    if (flush == Flush::kNow) ok = std::fflush(file_) == 0 && ok;
    held_back_ = flush == Flush::kLater;
  }
  if (ok)
    status_ = "00";
  else
    fail(errno);
}

void RecordFile::flush() {
  if (file_ == nullptr || for_input_) {
    status_ = kStatusNotForOutput;
    return;
  }
  errno = 0;
  if (std::fflush(file_) == 0) {
    held_back_ = false;
    status_ = "00";
  } else {
    fail(errno);
  }
}

void RecordFile::close() {
  if (file_ == nullptr) {
    status_ = kStatusNotOpen;
    return;
  }
  errno = 0;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  ahead_next_ = ahead_end_ = 0;  // what was read ahead is no line of a closed file
  if (ok)
    status_ = "00";
  else
    fail(errno);
}

}  // namespace hvn
