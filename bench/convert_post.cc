// Converts one post as hvn_gather does, streaming, for the benchmark of the conversion:
//   convert_post FROM TO AS_WRITTEN
// reads FROM (UTF-8, UTF-16 with its byte-order mark, or Shift-JIS; surveyed first as
// hvn_gather surveys it, its post numbers kept and its log order read) and writes the
// Shift-JIS copy the programs read to TO and the post as written, in UTF-8, to AS_WRITTEN.
// Its memory is what hvn_gather's own grows with. Exit status 0, or 2 when a file cannot
// be read or written or the post is neither encoding.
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
  static char chunk[kChunk];
  std::size_t n;
  while ((n = std::fread(chunk, 1, kChunk, in)) > 0) take(std::string_view(chunk, n));
  bool read = !std::ferror(in);
  std::fclose(in);
  return read;
}

bool write(std::FILE* out, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: convert_post FROM TO AS_WRITTEN\n", stderr);
    return 2;
  }
  hvn::gather::PostNumbers numbers;
  hvn::text::Surveyor surveyor = hvn::gather::post_header_survey(numbers);
  hvn::text::PostBytes surveyed;
  if (!each_chunk(argv[1], [&](std::string_view bytes) { surveyor.feed(surveyed.take(bytes)); }))
    return 2;
  surveyor.feed(surveyed.finish());
  hvn::text::Survey survey = surveyor.finish();
  if (hvn::gather::read_log_order(numbers).why.empty()) return 2;
  if (survey.encoding == hvn::text::Encoding::kNeither) return 2;
  std::FILE* out = std::fopen(argv[2], "wb");
  std::FILE* as_written = std::fopen(argv[3], "wb");
  if (out == nullptr || as_written == nullptr) return 2;
  hvn::text::PostConverter converter(survey.encoding);
  bool shift_jis = survey.encoding == hvn::text::Encoding::kShiftJis;
  hvn::text::Utf8Converter decoder;
  hvn::text::PostBytes bytes;
  std::string copy, decoded;
  bool written = true;
  auto convert = [&](std::string_view read) {
    converter.feed(read, copy);
    if (shift_jis) decoder.feed(read, decoded);
    written = write(out, copy) && write(as_written, shift_jis ? decoded : read) && written;
    copy.clear();
    decoded.clear();
  };
  written =
      each_chunk(argv[1], [&](std::string_view piece) { convert(bytes.take(piece)); }) && written;
  convert(bytes.finish());
  converter.finish(copy);
  if (shift_jis) decoder.finish(decoded);
  written = write(out, copy) && write(as_written, decoded) && written;
  written = std::fclose(out) == 0 && written;
  written = std::fclose(as_written) == 0 && written;
  return written ? 0 : 2;
}
