// The post conversion as hvn_gather does it, run as a program on a post of 1 MB and one
// of 16: the time grows with the post, and the memory not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/tests/run_folder.h"

namespace hvn::bench {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

struct Measured {
  long long peak_kib = 0;
  long long microseconds = 0;  // the processor's, which other tests running meanwhile leave be
};

// A post of `megabytes` MB in UTF-8: Japanese chatter, an emoji on every line.
Measured convert(const RunFolder& folder, int megabytes) {
  const std::string line = "\xE7\x9A\x86\xE3\x81\x95\xE3\x82\x93\xE3\x81\xAE\xE5\x8F\xA5 "
                           "\xF0\x9F\x98\x80 abc 00001/00002\n";  // 皆さんの句 😀
  std::string post;
  while (post.size() < static_cast<std::size_t>(megabytes) << 20) post += line;
  folder.put("../post.log", post);
  RunResult r = folder.run(HVN_MEASURE, "",
                           {"/dev/null", ".", HVN_CONVERT_POST, "../post.log", "../copy.log",
                            "../written.log"});
  Measured m;
  EXPECT_EQ(r.status, 0) << r.console;
  long long wall, faults;
  EXPECT_EQ(std::sscanf(r.console.c_str(), "%lld %lld %lld %lld", &wall, &m.peak_kib, &faults,
                        &m.microseconds),
            4)
      << r.console;
  std::string copy = folder.get("../copy.log");
  EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'), std::count(post.begin(), post.end(), '\n'));
  EXPECT_TRUE(folder.get("../written.log") == post);  // UTF-8 as it is
  return m;
}

TEST(ConversionScale, TakesTimeLinearInThePostAndTheSameMemory) {
  RunFolder folder;
  Measured one = convert(folder, 1), sixteen = convert(folder, 16);
  std::printf("1 MB: %lld us, %lld KiB; 16 MB: %lld us, %lld KiB\n", one.microseconds,
              one.peak_kib, sixteen.microseconds, sixteen.peak_kib);
  EXPECT_LE(sixteen.peak_kib, one.peak_kib + 1024);
  // Sixteen times the post, in at most twice sixteen times the time: a conversion that
  // went back over what it had done would take hundreds.
  EXPECT_LE(sixteen.microseconds, 32 * one.microseconds);
}

}  // namespace
}  // namespace hvn::bench
