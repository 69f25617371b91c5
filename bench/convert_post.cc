// Converts one post as hvn_gather does, streaming, for the benchmark of the conversion:
//   convert_post FROM TO
// reads FROM (UTF-8 or Shift-JIS, surveyed first as hvn_gather surveys it, its post
// numbers kept and its log order read) and writes the Shift-JIS copy the programs read
// to TO. Its memory is what hvn_gather's own grows with. Exit status 0, or 2 when a file cannot be
// read or written or the post is neither encoding.
#include <cstdio>
#include <string>

#include "gather/gathering_input.h"
#include "text/conversion.h"

namespace {

constexpr std::size_t kChunk = 65536;

template <class Take>
bool each_chunk(const char* path, Take take) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  std::string chunk(kChunk, '\0');
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0)
    take(std::string_view(chunk).substr(0, n));
  bool read = !std::ferror(in);
  std::fclose(in);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: convert_post FROM TO\n", stderr);
    return 2;
  }
  hvn::gather::PostNumbers numbers;
  hvn::text::Surveyor surveyor = hvn::gather::post_header_survey(numbers);
  if (!each_chunk(argv[1], [&](std::string_view bytes) { surveyor.feed(bytes); })) return 2;
  hvn::text::Survey survey = surveyor.finish();
  if (hvn::gather::read_log_order(numbers).why.empty()) return 2;
  if (survey.encoding == hvn::text::Encoding::kNeither) return 2;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 2;
  hvn::text::PostConverter converter(survey.encoding);
  std::string copy;
  bool written = each_chunk(argv[1], [&](std::string_view bytes) {
    converter.feed(bytes, copy);
    std::fwrite(copy.data(), 1, copy.size(), out);
    copy.clear();
  });
  converter.finish(copy);
  std::fwrite(copy.data(), 1, copy.size(), out);
  written = std::fclose(out) == 0 && written;
  return written ? 0 : 2;
}
