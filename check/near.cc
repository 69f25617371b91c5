#include "check/near.h"

#include <algorithm>

#include "text/shift_jis.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::quoted_text;

namespace {

// Within two characters, for verses long enough that two changes leave them recognisable.
constexpr std::size_t kMostChanges = 2;
constexpr std::size_t kShortestForChanges = 8;

struct Marks {
  std::vector<Code> marks, openers, closers, separators;
};

const Marks& marks() {
  static const Marks m = [] {
    Marks out;
    for (const Unit& u : folded_units("◎○●☆★・◇◆□■△▲▽▼※＊→♪", Folding::kVerse))
      out.marks.push_back(u.folded);
    for (const Unit& u : folded_units("(［【「『〔", Folding::kVerse))
      out.openers.push_back(u.folded);
    for (const Unit& u : folded_units(")］】」』〕", Folding::kVerse))
      out.closers.push_back(u.folded);
    for (const Unit& u : folded_units(".,、。:", Folding::kVerse))
      out.separators.push_back(u.folded);
    return out;
  }();
  return m;
}

bool in(const std::vector<Code>& codes, Code c) {
  return std::find(codes.begin(), codes.end(), c) != codes.end();
}

bool is_digit(Code c) { return c >= '0' && c <= '9'; }

// A character the line has as "?" where the verse has one of two bytes: what Notepad
// writes for a character it cannot save in Shift-JIS.
bool same(Code line, Code verse) { return line == verse || (line == '?' && verse > 0xFF); }

// Where the cut mark of a line cut short begins: a line that ends in … or ... (or ‥),
// with at least this many characters before it. The line's length when it has none.
constexpr std::size_t kShortestCut = 4;
std::size_t cut_mark(const std::vector<Code>& codes) {
  static const Code kEllipsis = folded_codes("…", Folding::kVerse).front();
  static const Code kTwoDots = folded_codes("‥", Folding::kVerse).front();
  std::size_t n = codes.size(), at = n;
  while (at > 0 && (codes[at - 1] == kEllipsis || codes[at - 1] == kTwoDots)) --at;
  if (at == n) {
    std::size_t dots = 0;
    while (at > 0 && codes[at - 1] == '.') --at, ++dots;
    if (dots < 3) at = n;
  }
  return at >= kShortestCut ? at : n;
}
// ① to ⑳ and Ⅰ to Ⅹ, numbers of their own.
bool is_numbered(Code c) { return c >= 0x8740 && c <= 0x875D; }

// The edit distance of `a` and `b`, or kMostChanges + 1 when it is larger: only the band
// of cells within kMostChanges of the diagonal is worked out.
std::size_t distance(const std::vector<Code>& a, const std::vector<Code>& b) {
  constexpr std::size_t kOver = kMostChanges + 1;
  std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > kMostChanges) return kOver;
  std::vector<std::size_t> row(m + 1), next(m + 1);
  for (std::size_t j = 0; j <= m; ++j) row[j] = std::min(j, kOver);
  for (std::size_t i = 1; i <= n; ++i) {
    std::size_t from = i > kMostChanges ? i - kMostChanges : 0;
    std::size_t to = std::min(m, i + kMostChanges);
    std::size_t best = kOver;
    std::fill(next.begin(), next.end(), kOver);
    if (from == 0) next[0] = std::min(i, kOver);
    for (std::size_t j = std::max<std::size_t>(from, 1); j <= to; ++j) {
      std::size_t cell = row[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
      cell = std::min({cell, row[j] + 1, next[j - 1] + 1, kOver});
      next[j] = cell;
      best = std::min(best, cell);
    }
    if (from == 0) best = std::min(best, next[0]);
    if (best >= kOver) return kOver;
    row.swap(next);
  }
  return row[m];
}

}  // namespace

std::size_t leading_marks(const std::vector<Unit>& units) {
  const Marks& m = marks();
  std::size_t at = 0;
  for (;;) {
    if (at >= units.size()) break;
    Code c = units[at].folded;
    if (in(m.marks, c) || is_numbered(c)) {
      ++at;
      continue;
    }
    std::size_t digits = at + (in(m.openers, c) ? 1 : 0), end = digits;
    while (end < units.size() && end - digits < 3 && is_digit(units[end].folded)) ++end;
    if (end == digits || end >= units.size()) break;
    Code after = units[end].folded;
    bool opened = digits > at;
    if (!(opened ? in(m.closers, after) : in(m.closers, after) || in(m.separators, after))) break;
    at = end + 1;
  }
  // A line that is nothing but marks is no verse with marks before it.
  return at < units.size() ? at : 0;
}

std::vector<Difference> differences(const std::vector<Unit>& line, const std::vector<Unit>& verse) {
  std::size_t n = line.size(), m = verse.size();
  // Full table: only ever for the one verse found near.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j - 1] + (same(line[i - 1].folded, verse[j - 1].folded) ? 0 : 1),
                          d[i - 1][j] + 1, d[i][j - 1] + 1});
  // Back from the end, a change at a time; a same character (by bytes) closes a run, and
  // "?" for a character stands apart from other changes.
  std::vector<Difference> runs;
  bool open = false, open_lost = false;
  std::size_t i = n, j = m;
  // Taken back to front: the run's place in the verse is where it was taken last.
  auto take = [&](std::string_view l, std::string_view v) {
    bool lost = l == "?" && v.size() == 2;
    if (!open || lost != open_lost) runs.push_back({});
    open = true;
    open_lost = lost;
    runs.back().line.insert(0, l);
    runs.back().verse.insert(0, v);
    runs.back().verse_at = v.empty() ? j : j - 1;
    if (!v.empty()) ++runs.back().verse_length;
  };
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 &&
        d[i][j] == d[i - 1][j - 1] + (same(line[i - 1].folded, verse[j - 1].folded) ? 0 : 1)) {
      if (line[i - 1].original == verse[j - 1].original) {
        open = false;
      } else {
        take(line[i - 1].original, verse[j - 1].original);
      }
      --i;
      --j;
    } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
      take(line[i - 1].original, "");
      --i;
    } else {
      take("", verse[j - 1].original);
      --j;
    }
  }
  std::reverse(runs.begin(), runs.end());
  return runs;
}

void VerseMatcher::add(std::string_view comparison_text) {
  std::string text = quoted_text(comparison_text);
  verses_.push_back({text, folded_codes(text, Folding::kVerse)});
}

std::size_t VerseMatcher::closest(const std::vector<Code>& codes) const {
  std::size_t best = 0, best_distance = kMostChanges + 1;
  for (std::size_t v = 0; v < verses_.size() && best_distance > 0; ++v) {
    const std::vector<Code>& verse = verses_[v].codes;
    std::size_t d = verse.size() >= kShortestForChanges ? distance(codes, verse)
                    : verse.size() == codes.size() &&
                            std::equal(codes.begin(), codes.end(), verse.begin(), same)
                        ? 0
                        : kMostChanges + 1;
    if (d < best_distance) {
      best = v + 1;
      best_distance = d;
    }
  }
  return best;
}

std::size_t remark_start(const std::vector<Code>& codes) {
  const Marks& m = marks();
  if (codes.empty() || !in(m.closers, codes.back())) return codes.size();
  // The opener that pairs with the closer at the end: the bracket before it.
  std::size_t kind = std::find(m.closers.begin(), m.closers.end(), codes.back()) - m.closers.begin();
  for (std::size_t at = codes.size() - 1; at-- > 0;)
    if (codes[at] == m.openers[kind]) return at > 0 ? at : codes.size();
  return codes.size();
}

Near VerseMatcher::nearest(std::string_view line) const {
  // A character cut at the end of the line is no character to compare or to show.
  std::string whole = quoted_text(line);
  std::vector<Unit> units = folded_units(whole, Folding::kVerse);
  std::size_t start = leading_marks(units);
  std::vector<Code> codes;
  for (std::size_t u = start; u < units.size(); ++u) codes.push_back(units[u].folded);
  if (codes.empty()) return {};

  std::size_t best = closest(codes);
  // A remark in brackets after the verse, or the verse cut short: the rest is compared.
  std::size_t end = units.size(), remark = remark_start(codes), cut = cut_mark(codes);
  std::vector<Code> verse_part;
  if (best == 0 && remark < codes.size()) {
    verse_part.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(remark));
    if ((best = closest(verse_part)) != 0) end = start + remark;
  }
  std::size_t cut_verse = 0;
  if (best == 0 && cut < codes.size()) {
    for (std::size_t v = 0; v < verses_.size() && cut_verse == 0; ++v) {
      const std::vector<Code>& verse = verses_[v].codes;
      if (verse.size() > cut && std::equal(codes.begin(), codes.begin() + cut, verse.begin(), same))
        cut_verse = v + 1;
    }
    if ((best = cut_verse) != 0) end = start + cut;
  }
  if (best == 0) return {};
  Near near{best};
  if (start > 0) {
    Difference leading{"", "", true};
    for (std::size_t u = 0; u < start; ++u) leading.line += units[u].original;
    near.differences.push_back(leading);
  }
  std::vector<Unit> rest(units.begin() + static_cast<std::ptrdiff_t>(start),
                         units.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<Unit> verse = folded_units(verses_[best - 1].text, Folding::kVerse);
  if (cut_verse != 0) {
    // The verse's rest is what the line lacks, not a difference in what it has.
    Difference rest_of_verse{"", "", false, false, true};
    for (std::size_t u = cut; u < verse.size(); ++u) rest_of_verse.verse += verse[u].original;
    for (std::size_t u = end; u < units.size(); ++u) rest_of_verse.line += units[u].original;
    verse.resize(cut);
    std::vector<Difference> changes = differences(rest, verse);
    near.differences.insert(near.differences.end(), changes.begin(), changes.end());
    near.differences.push_back(rest_of_verse);
    return near;
  }
  std::vector<Difference> changes = differences(rest, verse);
  near.differences.insert(near.differences.end(), changes.begin(), changes.end());
  if (end < units.size()) {
    Difference trailing{"", "", false, true};
    for (std::size_t u = end; u < units.size(); ++u) trailing.line += units[u].original;
    near.differences.push_back(trailing);
  }
  // The same bytes after all: nothing to tell (a verse the tally finds by other means).
  if (near.differences.empty()) return {};
  return near;
}

}  // namespace hvn::check
