/*
 * Tests RecordFile against real files in a fresh RunFolder. Text-line files (kLines) read into
 * fixed-width records that are padded with spaces or cut, and they are written without trailing
 * spaces. Fixed files (kFixed) read and write records back to back. read_all opens a file for
 * input, then reads until the first outcome that is not a record, checking the two-byte status
 * after each step. Later tests cover writes held until a flush, the status left by each kind of
 * failure, links owned by another user, and a backslash name that opens the same file in the real
 * and in-process environments.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/in_process.h"
#include "common/record_file.h"
#include "common/tests/run_folder.h"

namespace hvn {
namespace {

using test::hex;
using test::RunFolder;

// Reads a whole file with records of `width`; the last element is the outcome that
// ended the reading ("end" or "failed <status>").
std::vector<std::string> read_all(const std::string& path, RecordFile::Kind kind,
                                  std::size_t width) {
  // The status is bound to the file when it is built, and each operation writes its outcome there,
  // so it is checked after every call.
  Text<2> status;
  RecordFile file(path.c_str(), kind, status);
  file.open_input(Environment::real());
  EXPECT_EQ(status.view(), "00");
  std::vector<std::string> records;
  // Filled with '?' so that any byte a read failed to overwrite would show in the comparison.
  std::string record(width, '?');
  for (;;) {
    // read fills the record in place; kEnd marks a normal end, and any other outcome other than
    // kRecord is a failure reported with its status.
    RecordFile::Read result = file.read(record);
    if (result == RecordFile::Read::kRecord) {
      EXPECT_EQ(status.view(), "00");
      records.push_back(record);
    } else {
      records.push_back(result == RecordFile::Read::kEnd
                            ? "end"
                            : "failed " + std::string(status.view()));
      return records;
    }
  }
}

TEST(TextLineFile, ReadRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t width;
    std::vector<std::string> records;
  };
  // The line is 80 'a' then 20 'b'; at width 80 the record holds only the 'a's, and the 'b's must
  // be skipped rather than read as the next record.
  const std::string hundred = std::string(80, 'a') + std::string(20, 'b');
  // A short line is padded: "ab\r\ncd\r\n" at width 4 gives "ab  " and "cd  ". A CR that is not
  // before an LF stays as data, and a CR LF right after a full record adds no empty record.
  const Case kCases[] = {
      {"long line cut, rest skipped", hundred + "\nnext\n", 80,
       {std::string(80, 'a'), "next" + std::string(76, ' '), "end"}},
      {"CR LF", "ab\r\ncd\r\n", 4, {"ab  ", "cd  ", "end"}},
      {"last line without line end", "ab\ncd", 4, {"ab  ", "cd  ", "end"}},
      {"empty line is spaces", "\nx\n", 2, {"  ", "x ", "end"}},
      {"CR inside a line stays", "a\rb\n", 4, {"a\rb ", "end"}},
      {"CR LF after a full record", "abcd\r\n", 4, {"abcd", "end"}},
      {"empty file", "", 4, {"end"}},
  };
  // One folder serves every case; put overwrites in.txt each time.
  RunFolder folder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    folder.put("in.txt", c.bytes);
    EXPECT_EQ(read_all(folder.path("in.txt"), RecordFile::kLines, c.width), c.records);
  }
}

// The file is read a block at a time: a line that spans blocks, or a CR LF split
// between two, reads as any other line.
TEST(TextLineFile, LinesAcrossReadBlocks) {
  RunFolder folder;
  // The lengths put the line end at several offsets around 4096 and 8192 bytes, so the CR, the LF
  // or both may fall on either side of a block edge.
  for (std::size_t length : {4094u, 4095u, 4096u, 8191u, 10000u}) {
    SCOPED_TRACE(length);
    folder.put("in.txt", std::string(length, 'a') + "\r\nbc\r\n");
    // Width 4 cuts the long line, so its rest must be skipped across blocks; width 10001 holds
    // every length, so the line is read whole and padded.
    for (std::size_t width : {std::size_t{4}, std::size_t{10001}}) {
      std::string line(length, 'a');
      // The expected first record: for example, length 4094 at width 4 gives "aaaa".
      line.resize(width, ' ');
      EXPECT_EQ(read_all(folder.path("in.txt"), RecordFile::kLines, width),
                (std::vector<std::string>{line, "bc" + std::string(width - 2, ' '), "end"}));
    }
  }
}

TEST(TextLineFile, WritesWithoutTrailingSpacesAndReadsBack) {
  RunFolder folder;
  std::string path = folder.path("out.txt");
  Text<2> status;
  RecordFile file(path.c_str(), RecordFile::kLines, status);
  file.open_output(Environment::real());
  Text<6> record;
  // A blank six-byte record must be written as a bare line end, not as spaces.
  record = "";
  file.write(record.bytes);
  EXPECT_EQ(status.view(), "00");
  // In the six-byte field this is "ab c  ": the inner space is kept and only the two trailing ones
  // are dropped.
  record = "ab c";
  file.write(record.bytes);
  file.close();
  EXPECT_EQ(status.view(), "00");
  EXPECT_EQ(folder.get("out.txt"), "\nab c\n");
  // Reading back pads again, so the records return exactly as they were written.
  EXPECT_EQ(read_all(path, RecordFile::kLines, 6),
            (std::vector<std::string>{"      ", "ab c  ", "end"}));
}

TEST(FixedRecordFile, ReadsWholeRecordsOnly) {
  RunFolder folder;
  folder.put("two.dat", std::string(117, 'x') + std::string(117, 'y'));
  EXPECT_EQ(read_all(folder.path("two.dat"), RecordFile::kFixed, 117),
            (std::vector<std::string>{std::string(117, 'x'), std::string(117, 'y'), "end"}));
  // 117 bytes and then 3 more: the partial record at the end is not a record but a failure whose
  // status is anything except "00".
  folder.put("part.dat", std::string(117, 'x') + "abc");
  std::vector<std::string> records = read_all(folder.path("part.dat"), RecordFile::kFixed, 117);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[1], "failed 00");
  EXPECT_EQ(records[1].substr(0, 7), "failed ");
}

TEST(FixedRecordFile, WritesBytesBackToBack) {
  RunFolder folder;
  std::string path = folder.path("out.dat");
  Text<2> status;
  RecordFile file(path.c_str(), RecordFile::kFixed, status);
  file.open_output(Environment::real());
  // Fixed records carry no line end and keep their trailing spaces, unlike kLines.
  file.write(std::string_view("ab  "));
  file.write(std::string_view("cd  "));
  file.close();
  EXPECT_EQ(folder.get("out.dat"), "ab  cd  ");
}

// A file one step writes whole is flushed once: its records wait for the flush, and a
// disk that refuses them shows there.
TEST(FixedRecordFile, HeldRecordsReachTheFileAtTheFlush) {
  RunFolder folder;
  std::string path = folder.path("out.dat");
  Text<2> status;
  RecordFile file(path.c_str(), RecordFile::kFixed, status);
  file.open_output(Environment::real());
  // kLater holds the record back, so the status stays "00" and the file stays empty until flush.
  file.write(std::string_view("ab  "), RecordFile::Flush::kLater);
  file.write(std::string_view("cd  "), RecordFile::Flush::kLater);
  EXPECT_EQ(status.view(), "00");
  EXPECT_EQ(folder.get("out.dat"), "");
  file.flush();
  EXPECT_EQ(status.view(), "00");
  EXPECT_EQ(folder.get("out.dat"), "ab  cd  ");
  file.close();

  // /dev/full opens normally but fails every write, so a held write shows its failure only at the
  // flush.
  folder.link("full.dat", "/dev/full");
  std::string full = folder.path("full.dat");
  RecordFile disk_full(full.c_str(), RecordFile::kFixed, status);
  disk_full.open_output(Environment::real());
  disk_full.write(std::string_view("x"), RecordFile::Flush::kLater);
  EXPECT_EQ(status.view(), "00");
  disk_full.flush();
  EXPECT_NE(status.view(), "00");
}

// Every operation starts from "00" (the open that succeeds from "??"), so that one which
// fails without setting the status shows.
TEST(RecordFileStatus, FailuresLeaveStatusOtherThan00) {
  RunFolder folder;
  Text<2> status;
  std::string missing = folder.path("missing.txt");
  RecordFile input(missing.c_str(), RecordFile::kLines, status);
  status = "00";
  input.open_input(Environment::real());
  EXPECT_NE(status.view(), "00");

  std::string no_folder = folder.path("no-such-folder/out.dat");
  RecordFile output(no_folder.c_str(), RecordFile::kFixed, status);
  status = "00";
  output.open_output(Environment::real());
  EXPECT_NE(status.view(), "00");

  folder.link("full.dat", "/dev/full");
  std::string full = folder.path("full.dat");
  RecordFile disk_full(full.c_str(), RecordFile::kFixed, status);
  status = "??";
  disk_full.open_output(Environment::real());
  EXPECT_EQ(status.view(), "00");
  // An unheld write fails at once, unlike the kLater write above.
  disk_full.write(std::string_view("x"));
  EXPECT_NE(status.view(), "00");

  std::string closed = folder.path("closed.txt");
  RecordFile never_opened(closed.c_str(), RecordFile::kLines, status);
  status = "00";
  // Writing to or closing a file that was never opened must each set a failing status.
  never_opened.write(std::string_view("x"));
  EXPECT_NE(status.view(), "00");
  status = "00";
  never_opened.close();
  EXPECT_NE(status.view(), "00");

  folder.make_dir("a-folder");
  std::string dir = folder.path("a-folder");
  // A folder opened as input must fail at the open.
  RecordFile directory(dir.c_str(), RecordFile::kLines, status);
  status = "00";
  directory.open_input(Environment::real());
  EXPECT_NE(status.view(), "00");
}

// A program reads or writes through a link at its file's name only when its own user made
// the link: one that another user placed there, to have the program read or write where it
// points, is refused, and what it points to stays as it was.
TEST(RecordFileLinks, FollowsOnlyALinkItsUserMade) {
  // Changing a link's owner with lchown needs root, so the test is skipped for any other user.
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user is made as root";
  RunFolder folder;
  // The target lies in the run root, outside work/, where the link points.
  folder.put("../elsewhere.txt", "kept\n");
  folder.link("runlog.txt", folder.path("../elsewhere.txt"));
  std::string link = folder.path("runlog.txt");
  Text<2> status;
  RecordFile own(link.c_str(), RecordFile::kLines, status);
  // A link made by the same user is followed: appending adds "added\n" to the target.
  own.open_append(Environment::real());
  ASSERT_EQ(status.view(), "00");
  own.write(std::string_view("added"));
  own.close();
  EXPECT_EQ(folder.get("../elsewhere.txt"), "kept\nadded\n");

  // Gives the link to another uid and gid, so it is no longer the running user's.
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  // Both input and output must refuse the link, and the output open must leave the target's bytes
  // untouched.
  for (bool input : {false, true}) {
    SCOPED_TRACE(input ? "input" : "output");
    RecordFile strangers(link.c_str(), RecordFile::kLines, status);
    status = "00";
    if (input)
      strangers.open_input(Environment::real());
    else
      strangers.open_output(Environment::real());
    EXPECT_NE(status.view(), "00");
    EXPECT_EQ(folder.get("../elsewhere.txt"), "kept\nadded\n");
  }
}

// HVNR300 names its inputs "../data\\senku.dat": the same file in the real environment
// and in-process, whatever the working folder.
TEST(RecordFilePaths, BackslashNamesTheSameFile) {
  RunFolder folder;
  folder.put("../data/senku.dat", "abc");
  // This absolute name keeps the backslash; the real environment must still open data/senku.dat
  // through it.
  std::string absolute = folder.path("../data\\senku.dat");
  InProcess in_process;
  // The in-process environment resolves the relative name against this folder, not against the
  // process's own working directory.
  in_process.working_folder = folder.path("");
  struct Case {
    const char* name;
    const char* path;
    Environment& env;
  } kCases[] = {
      {"real", absolute.c_str(), Environment::real()},
      {"in-process", "../data\\senku.dat", in_process},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Text<2> status;
    RecordFile file(c.path, RecordFile::kFixed, status);
    file.open_input(c.env);
    std::string record(3, ' ');
    EXPECT_EQ(file.read(record), RecordFile::Read::kRecord);
    EXPECT_EQ(record, "abc");
  }
}

}  // namespace
}  // namespace hvn
