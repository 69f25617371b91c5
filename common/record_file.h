// A file of records of one width: text lines (one record per line) or fixed-length
// records back to back. Each operation writes "00" or a two-character failure code into
// the status field bound at construction. The end of the input is no failure.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "common/environment.h"
#include "common/field.h"

namespace hvn {

// Status codes besides "00"; programs show them as they are and only test for "00".
inline constexpr std::string_view kStatusEnd = "10";           // no record left
inline constexpr std::string_view kStatusShortRecord = "04";   // a fixed file ends mid-record

class RecordFile {
 public:
  enum Kind { kLines, kFixed };
  enum class Read { kRecord, kEnd, kFailed };

  RecordFile(const char* path, Kind kind, Text<2>& status);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Each opens the file in `env`, the environment of the program that owns it.
  void open_input(Environment& env);   // the file must exist and be readable
  void open_output(Environment& env);  // creates the file, or empties it
  void open_append(Environment& env);  // lines are added at the end; creates a missing file
  // Fills `record` with the next record. Lines: the line end (LF or CR LF) is dropped, a
  // short line is padded with spaces, a long one cut and the rest of it skipped; a last
  // line without line end still counts. Fixed: a trailing part of a record is kFailed.
  // At the end of the input: kEnd, status "10", record unchanged.
  Read read(std::span<char> record);
  // Lines only: the next line, as `read` takes it but not padded, and not copied when it
  // lies whole in the block read ahead: `text` is then in the block, else in `spill` (cut
  // to its width, spaces after it). It holds until the next read.
  struct Line {
    Read read;
    std::string_view text = {};
  };
  Line read_line(std::span<char> spill) {
    // Most lines lie whole in the block read ahead, and are taken from it at once. Inline:
    // the selection posts run to thousands of lines. A file not open for reading lines
    // has no block, and goes the long way, which says so.
    const char* from = ahead_.data() + ahead_next_;
    if (const void* lf = std::memchr(from, '\n', ahead_end_ - ahead_next_)) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - from);
      ahead_next_ += length + 1;
      // CR LF: the CR belongs to the line end.
      if (length > 0 && from[length - 1] == '\r') --length;
      return {counted(), {from, std::min(length, spill.size())}};
    }
    return read_across_blocks(spill);
  }
  // When a record written reaches the file: before write returns, or with the next
  // flush, close or full buffer (for a file that one step writes whole: a failure then
  // shows at that write or at the flush).
  enum class Flush { kNow, kLater };
  // Adds one record. Lines: the record without its trailing spaces, then the line end; a
  // record of spaces gives an empty line.
  void write(std::span<const char> record, Flush flush = Flush::kNow);
  // Writes out the records held back.
  void flush();
  void close();

  const char* path() const { return path_; }
  const Text<2>& status() const { return status_; }
  // Records read since the file was opened: the number of the last line read.
  std::size_t records_read() const { return records_read_; }

 private:
  void open(Environment& env, const char* mode, bool for_input);
  void fail(int error);
  // A line that runs past the block read ahead, gathered into `spill`; any read of a
  // file not open for reading lines.
  Line read_across_blocks(std::span<char> spill);
  // The end of every read of a record.
  Read counted() {
    ++records_read_;
    status_ = "00";
    return Read::kRecord;
  }

  const char* path_;
  Kind kind_;
  Text<2>& status_;
  std::FILE* file_ = nullptr;
  bool for_input_ = false;
  std::size_t records_read_ = 0;
  bool held_back_ = false;  // the stream holds records written with Flush::kLater
  // Lines are cut from a block read ahead, not taken a byte at a time: the selection
  // posts run to thousands of lines. Only lines are read this way; records use stdio.
  // Four pages: each read of the system costs about what a page's first touch does.
  std::array<char, 16384> ahead_;
  std::size_t ahead_next_ = 0;
  std::size_t ahead_end_ = 0;
};

}  // namespace hvn
