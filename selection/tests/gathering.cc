/*
 * Builds the inputs of a test run as the system's own records and texts, then reads back what the
 * run left behind. kai_rec makes one verse record from a verse and verse_file joins them, numbered
 * from 1. shown, logged, summary, error_count and not_a_start lay out the console and run-log
 * lines a test expects, at their fixed widths. run_hvnr200 writes the verse file and the selection
 * posts into a RunFolder, runs the program with the typed answers and collects its console, log
 * and both tally files. console_body, log_body, tally_lines and selector_names then cut those
 * results down to the parts a test compares.
 */
#include "selection/tests/gathering.h"

#include <cstdio>

namespace hvn::hvnr200 {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

std::string kai_rec(int seq, std::string_view verse) {
  std::string line = padded(verse, 80);
  // Each pair of these two bytes becomes two ASCII spaces, so the line keeps its length, the
  // filter below drops the pair from the comparison text, and a pair at the end does not count
  // towards the length.
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] == '\x81' && line[i + 1] == '\x40') line.replace(i, 2, "  ");
  KaiRec rec;
  std::string cmp;
  for (char c : line.substr(0, sizeof rec.KAI_TEXT_CMP))
    if (c != ' ') cmp.push_back(c);
  char number[8];
  // Only the last three digits stand: verse 7 gives "007" and verse 1000 gives "000".
  std::snprintf(number, sizeof number, "%03d", seq % 1000);
  rec.KAI_SEQ = number;
  rec.KAI_TEXT_ORG = verse;
  rec.KAI_TEXT_CMP = cmp;
  // When the verse is all blanks, find_last_not_of returns npos, npos + 1 wraps to 0, and the
  // length is 0.
  rec.KAI_LNG = line.find_last_not_of(' ') + 1;
  return std::string(text_of(rec));
}

std::string verse_file(const std::vector<std::string>& verses) {
  std::string file;
  for (std::size_t i = 0; i < verses.size(); ++i) file += kai_rec(static_cast<int>(i + 1), verses[i]);
  return file;
}

std::string verse_list_post(const std::vector<std::string>& verses) {
  std::string post = "-----\n";
  for (const std::string& verse : verses) post += verse + "\n";
  return post + "-----\n";
}

std::vector<std::string> numbered_verses(int count) {
  std::vector<std::string> verses;
  for (int i = 1; i <= count; ++i) verses.push_back("句" + std::to_string(i));
  return verses;
}

std::string shown(std::string_view text, std::size_t width) { return padded(text, width) + "\n"; }

std::string shown(std::string_view message) { return std::string(message) + "\n"; }

std::string logged(std::string_view text) {
  std::string line = "HVN200  " + padded(text, 62);
  // Trailing spaces are cut after the padding, so the expected line ends at its last character;
  // "HVN200" always leaves a non-space to find.
  return line.erase(line.find_last_not_of(' ') + 1) + "\n";
}

std::string logged_line(std::string_view selection_line) {
  return logged("　" + padded(selection_line, 56));
}

std::string shown_refused(std::string_view selection_line, std::string_view message) {
  return shown(selection_line, 78) + shown(message);
}

std::string not_a_start(int line_number, std::string_view normalised) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", line_number % 1000);
  return "★行番号" + std::string(number) + " 選句開始と見なしません：" +
         padded(normalised, 26);
}

std::string summary(int submitters, int verses, int selectors, int selections) {
  char text[128];
  std::snprintf(text, sizeof text, "◆出句者%3d名　　開句数%3d句　　選句者%3d名　　選句数%3d句◆",
                submitters, verses, selectors, selections);
  return text;
}

std::string error_count(int errors) {
  char text[128];
  // Counts above 99 are clamped so that they still fit the two-digit field: 101 prints as 99.
  std::snprintf(text, sizeof text, "◆◆　エラー・警告が%2dヶ所あります。確認・訂正を願います　◆◆",
                errors > 99 ? 99 : errors);
  return text;
}

Tally run_hvnr200(const RunFolder& folder, const std::vector<std::string>& verses,
                  std::string_view senku_log, std::string_view answers) {
  folder.put("../data/kaiku.dat", verse_file(verses));
  folder.put("../senku.log", senku_log);
  Tally t{folder.program("HVNR200", answers), "", "", ""};
  t.log = log_without_stamps(folder.get("../runlog.txt"));
  t.senku = folder.get("../data/senku.dat");
  t.sensya = folder.get("../data/sensya.dat");
  return t;
}

std::string console_body(std::string_view console) {
  // The last prompt is used because each answer other than 1 or 2 shows the prompt again; if
  // either marker is missing the result is "(no body)".
  std::size_t from = console.rfind(kOrderPrompt);
  std::size_t to = console.find("◆出句者");
  if (from == std::string_view::npos || to == std::string_view::npos) return "(no body)";
  from += kOrderPrompt.size();
  return std::string(console.substr(from, to - from));
}

std::string log_body(std::string_view log) {
  std::size_t to = log.find("HVN200  ◆出句者");
  if (!log.starts_with(kLogStart) || to == std::string_view::npos) return "(no body)";
  return std::string(log.substr(kLogStart.size(), to - kLogStart.size()));
}

std::string tally_lines(std::string_view senku, int selectors) {
  std::string out;
  // The division leaves out any partial record at the end of the file.
  for (std::size_t verse = 0; verse < senku.size() / sizeof(OutRec); ++verse) {
    OutRec rec = record_at<OutRec>(senku, verse);
    out += std::string(rec.O_SUU) + " " + std::string(rec.O_MAXFLG) + " ";
    for (int p = 1; p <= selectors; ++p)
      out += std::string_view(rec.O_SENFLG[static_cast<std::size_t>(p)]);
    out += "\n";
  }
  return out;
}

std::string selector_names(std::string_view sensya) {
  if (sensya.size() != sizeof(NamRec)) return "(not one sensya.dat record)";
  NamRec rec = record_at<NamRec>(sensya, 0);
  std::vector<std::string> names;
  // Every position up to kSelectorCapacity is read; trailing empty names are dropped below, but a
  // blank name before a filled one stays as an empty entry between commas.
  for (std::size_t p = 1; p <= kSelectorCapacity; ++p) {
    std::string name(rec.NAM_TABLE[p].NAM_NAME.view());
    names.push_back(name.erase(name.find_last_not_of(' ') + 1));
  }
  while (!names.empty() && names.back().empty()) names.pop_back();
  std::string out = std::string(rec.NAM_CNT) + ":";
  for (std::size_t p = 0; p < names.size(); ++p) out += (p == 0 ? "" : ",") + names[p];
  return out;
}

}  // namespace hvn::hvnr200
