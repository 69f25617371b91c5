// The publication of the listing's set, its completion by the next start and its undoing,
// in-process on Linux, with a fault (EIO) at every call they make of the system, one alone
// and two in a row, and with a kill at every call: whatever fails, FOLDER ends up holding
// one whole set once a start completes, never a mixed one with success, and what is said
// of FOLDER (Publication::holds, next) is what FOLDER holds.
#include "gather/publication.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "gather/system.h"
#include "gather/tests/fault_seam.h"

namespace hvn::gather {
namespace {

namespace fs = std::filesystem;
using test::fault_seam;

// The four names' contents in FOLDER, nullopt for a name with no file.
using Contents = std::array<std::optional<std::string>, 4>;

const Contents kNew = {"new listing", "new listing", "new report", "new page"};

struct Earlier {
  const char* name;
  Contents contents;
};
const Earlier kEarlier[] = {
    {"an earlier set", {"old listing", "old listing in UTF-8", "old report", "old page"}},
    {"no earlier set", {}},
    {"half an earlier set", {"old listing", std::nullopt, "old report", std::nullopt}},
};

// A gathering folder `g` whose hvn-run/ holds what the programs wrote, beside `earlier`.
void prepare(const test::RunFolder& folder, const Contents& earlier) {
  folder.remove("g");
  folder.make_dir("g/hvn-run");
  fs::permissions(folder.path("g/hvn-run"), fs::perms::owner_all);
  folder.put("g/hvn-run/kekka.txt", "new listing");
  folder.put("g/hvn-run/check.txt", "new report");
  folder.put("g/hvn-run/check.html", "new page");
  for (std::size_t i = 0; i < earlier.size(); ++i)
    if (earlier[i]) folder.put("g/" + std::string(kListingNames[i]), *earlier[i]);
}

Contents contents(const test::RunFolder& folder) {
  Contents got;
  for (std::size_t i = 0; i < got.size(); ++i) {
    std::string name = "g/" + std::string(kListingNames[i]);
    if (folder.exists(name)) got[i] = folder.get(name);
  }
  return got;
}

std::string shown(const Contents& c) {
  std::string out;
  for (const auto& file : c) out += (file ? "«" + *file + "»" : "none") + " ";
  return out;
}

struct Opened {
  system::Folder folder, run;
  explicit Opened(const test::RunFolder& f) {
    system::Failure failure;
    EXPECT_TRUE(folder.open(f.path("g"), failure));
    EXPECT_TRUE(run.open_inside(folder, "hvn-run", failure));
  }
};

// As hvn_gather publishes the listing: the listing as it is and in UTF-8, the report in
// UTF-8, the page as it is.
bool publish(Publication& publication) {
  return publication.write_aside("kekka.txt", false, kListingNames[0]) &&
         publication.write_aside("kekka.txt", true, kListingNames[1]) &&
         publication.write_aside("check.txt", true, kListingNames[2]) &&
         publication.write_aside("check.html", false, kListingNames[3]) && publication.publish();
}

// Until FOLDER holds the new set whole, each earlier file is in its place or kept in
// hvn-run/: never gone.
void expect_earlier_kept(const test::RunFolder& folder, const Contents& earlier) {
  Contents now = contents(folder);
  if (now == kNew) return;
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(folder.path("g/hvn-run")))
    if (entry.is_regular_file()) aside.push_back(test::read_file(entry.path().string()));
  for (std::size_t i = 0; i < earlier.size(); ++i)
    if (earlier[i] && now[i] != earlier[i] &&
        std::find(aside.begin(), aside.end(), *earlier[i]) == aside.end())
      ADD_FAILURE() << "the earlier " << kListingNames[i] << " is gone, and FOLDER holds "
                    << shown(now);
}

// What a stopped publication or completion says of FOLDER holds.
void expect_said_truly(const test::RunFolder& folder, const Publication& p,
                       const Contents& earlier) {
  expect_earlier_kept(folder, earlier);
  Contents now = contents(folder);
  switch (p.holds()) {
    case Holds::kEarlier: EXPECT_EQ(now, earlier) << shown(now); break;
    case Holds::kNew: EXPECT_EQ(now, kNew) << shown(now); break;
    case Holds::kMixed:
      EXPECT_TRUE(now != earlier && now != kNew) << "said mixed, holds one set: " << shown(now);
      break;
    case Holds::kUnknown: break;
  }
  bool journal = folder.exists("g/hvn-run/publication");
  bool back =
      journal && folder.get("g/hvn-run/publication").starts_with("hvn_gather publication back");
  switch (p.next()) {
    case Next::kNothing: EXPECT_FALSE(journal); break;
    case Next::kFinish: EXPECT_TRUE(journal && !back); break;
    case Next::kUndo: EXPECT_TRUE(journal && back); break;
    case Next::kUnknown: break;
  }
}

// The next start, without a fault: it completes what a journal names, and FOLDER holds one
// set, the one it says; nothing is left aside. Returns the set.
Contents next_start(const test::RunFolder& folder, const Contents& earlier) {
  Opened opened(folder);
  Publication p(opened.run, opened.folder);
  std::vector<std::string> done;
  bool back = false;
  EXPECT_TRUE(p.complete(done, back)) << "failed: " << p.failure().name;
  Contents now = contents(folder);
  EXPECT_TRUE(now == earlier || now == kNew) << "not one set: " << shown(now);
  if (!done.empty()) {
    EXPECT_EQ(now, back ? earlier : kNew) << shown(now);
  }
  EXPECT_FALSE(folder.exists("g/hvn-run/publication"));
  return now;
}

// The calls publish() makes when the call numbered `fault` fails, and the number of its
// last rename.
struct Counted {
  long calls, last_rename;
};
Counted count_publish(const test::RunFolder& folder, const Contents& earlier, long fault = -1) {
  prepare(folder, earlier);
  Opened opened(folder);
  Publication p(opened.run, opened.folder);
  fault_seam.count();
  fault_seam.fail_from = fault;
  fault_seam.fail_to = fault + 1;
  publish(p);
  fault_seam.stop();
  return {fault_seam.calls, fault_seam.last_rename};
}

// Thousands of rounds, each of a few syncs: on a file system in memory where there is one,
// or the disk's syncs would make them take minutes.
class PublicationFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    struct statfs info;
    if (statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC)
      setenv("TMPDIR", "/dev/shm", 1);
  }
};

TEST_F(PublicationFaults, PublishesOneSetOrSaysTrulyWhatFolderHolds) {
  test::RunFolder folder;
  for (const Earlier& earlier : kEarlier) {
    SCOPED_TRACE(earlier.name);
    long calls = count_publish(folder, earlier.contents).calls;
    ASSERT_EQ(contents(folder), kNew);
    ASSERT_GT(calls, 20);
    // Two faults in a row; and one, then the rename of the page, the last one, failing too,
    // so that the set is undone after whatever the first fault left.
    for (long in_a_row : {1, 2, 0}) {
      for (long at = 0; at < calls; ++at) {
        SCOPED_TRACE("faults from call " + std::to_string(at) + ", " +
                     (in_a_row > 0 ? std::to_string(in_a_row) + " in a row"
                                   : "and the page's rename"));
        prepare(folder, earlier.contents);
        bool published;
        {
          Opened opened(folder);
          Publication p(opened.run, opened.folder);
          fault_seam.count();
          fault_seam.fail_from = at;
          fault_seam.fail_to = at + std::max(in_a_row, 1L);
          if (in_a_row == 0) fault_seam.fail_rename_onto = kListingNames[3].data();
          published = publish(p);
          fault_seam.stop();
          if (published) {
            EXPECT_EQ(contents(folder), kNew)
                << "published with success, holds " << shown(contents(folder));
            EXPECT_FALSE(folder.exists("g/hvn-run/publication"));
          } else {
            expect_said_truly(folder, p, earlier.contents);
          }
        }
        Contents settled = next_start(folder, earlier.contents);
        if (published) {
          EXPECT_EQ(settled, kNew);
        }
      }
    }
  }
}

// A kill at every call of a publication, and at every call after its last rename failed
// (undoing it, or not when the journal cannot be turned back); then the next start with a fault at
// every call of its completion (forward, or back for a journal turned back), one alone and two in a
// row: it completes, or stops saying truly what FOLDER holds; the start after completes.
TEST_F(PublicationFaults, CompletesAfterAKillAtEveryCallWhateverFailsOnTheWay) {
  test::RunFolder folder;
  const Contents& earlier = kEarlier[0].contents;
  Counted forward = count_publish(folder, earlier);
  Counted undone = count_publish(folder, earlier, forward.last_rename);
  int journals = 0, back = 0, kills = 0;
  // No fault; the last rename failing, so that the set is undone; and the turning of the
  // journal failing too, so that it is not.
  for (long faults : {0, 1, 2}) {
    long fault = faults == 0 ? -1 : forward.last_rename;
    for (long killed_at = fault + faults; killed_at < (faults == 0 ? forward : undone).calls;
         ++killed_at) {
      SCOPED_TRACE("killed at call " + std::to_string(killed_at) + ", " + std::to_string(faults) +
                   " faults from " + std::to_string(fault));
      ++kills;
      prepare(folder, earlier);
      pid_t child = fork();
      if (child == 0) {
        Opened opened(folder);
        Publication p(opened.run, opened.folder);
        fault_seam.count();
        fault_seam.end_at = killed_at;
        fault_seam.fail_from = fault;
        fault_seam.fail_to = fault + faults;
        publish(p);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (!folder.exists("g/hvn-run/publication")) continue;
      expect_earlier_kept(folder, earlier);
      ++journals;
      back += folder.get("g/hvn-run/publication").starts_with("hvn_gather publication back");
      const std::string killed = folder.path("killed");
      fs::remove_all(killed);
      fs::copy(folder.path("g"), killed, fs::copy_options::recursive);
      long completing = 0;
      {
        Opened opened(folder);
        Publication p(opened.run, opened.folder);
        std::vector<std::string> done;
        bool turned = false;
        fault_seam.count();
        p.complete(done, turned);
        fault_seam.stop();
        completing = fault_seam.calls;
      }
      for (long in_a_row : {1, 2}) {
        for (long at = 0; at < completing; ++at) {
          SCOPED_TRACE("the completion faulted from call " + std::to_string(at) + ", " +
                       std::to_string(in_a_row) + " in a row");
          folder.remove("g");
          fs::copy(killed, folder.path("g"), fs::copy_options::recursive);
          {
            Opened opened(folder);
            Publication p(opened.run, opened.folder);
            std::vector<std::string> done;
            bool turned = false;
            fault_seam.count();
            fault_seam.fail_from = at;
            fault_seam.fail_to = at + in_a_row;
            bool completed = p.complete(done, turned);
            fault_seam.stop();
            if (completed) {
              Contents now = contents(folder);
              EXPECT_EQ(now, turned ? earlier : kNew) << shown(now);
            } else {
              expect_said_truly(folder, p, earlier);
            }
          }
          next_start(folder, earlier);
        }
      }
    }
  }
  EXPECT_GT(journals, 0);
  EXPECT_GT(back, 0);
  std::printf("kills that left a journal: %d (%d turned back) of %d\n", journals, back, kills);
}

// A journal no run wrote is never passed over: the start stops, saying it cannot tell
// what FOLDER holds, and changes nothing.
TEST(PublicationJournal, RefusesAJournalItCannotRead) {
  test::RunFolder folder;
  const Contents& earlier = kEarlier[0].contents;
  const std::string heading = "hvn_gather publication\n";
  for (const std::string& text : std::vector<std::string>{
           std::string(), heading, heading + "kekka.txt .aside-1 -\nkekka.txt .aside-2 -\n",
           heading + "kekka.txt .aside-1", heading + "notes.txt .aside-1 -\n",
           heading + "kekka.txt ../x -\n",
           "hvn_gather publication forward\nkekka.txt .aside-1 -\n"}) {
    SCOPED_TRACE(text);
    prepare(folder, earlier);
    folder.put("g/hvn-run/.aside-1", "new listing");
    folder.put("g/hvn-run/publication", text);
    Opened opened(folder);
    Publication p(opened.run, opened.folder);
    std::vector<std::string> done;
    bool back = false;
    EXPECT_FALSE(p.complete(done, back));
    EXPECT_EQ(p.failure().failure.why, system::Why::kDamaged);
    EXPECT_EQ(p.holds(), Holds::kUnknown);
    EXPECT_EQ(contents(folder), earlier);
    EXPECT_EQ(folder.get("g/hvn-run/publication"), text);
  }
}

}  // namespace
}  // namespace hvn::gather
