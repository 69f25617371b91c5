#include "check/folding.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "text/shift_jis.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::char_at, text::for_each_char;

namespace {

// Each table pairs the characters of two strings, the n-th with the n-th: the first
// string's folds to the second's.
struct Pairing {
  std::string_view from, to;
};

// Width: the full-width forms of ASCII, and half-width kana and signs.
constexpr Pairing kWidth[] = {
    {"！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
     "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀"
     "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～",
     "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
     "abcdefghijklmnopqrstuvwxyz{|}~"},
    {"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ",
     "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
     "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜"},
    // The long vowel mark, the hyphen and the dash are typed for one another.
    {"ー‐―", "---"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
};

// A half-width kana followed by ﾞ or ﾟ is one voiced character.
constexpr Pairing kVoiced = {"カキクケコサシスセソタチツテトハヒフヘホウ",
                             "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ"};
constexpr Pairing kSemiVoiced = {"ハヒフヘホ", "パピプペポ"};
constexpr std::string_view kVoicedMark = "ﾞ", kSemiVoicedMark = "ﾟ";

// Variants of one character where code page 932 has both (it lacks 鷗, so 鴎 has none):
// the first of each group is the form the others fold to (新字 before 旧字 and others).
constexpr std::string_view kVariantGroups[] = {
    "桜櫻",   "竜龍", "国國",   "学學", "広廣", "浜濱", "沢澤", "辺邊邉", "斎齋齊斉",
    "島嶋嶌", "高髙", "崎﨑碕", "栄榮", "恵惠", "万萬", "礼禮", "来來",   "円圓",
    "県縣",   "区區", "会會",   "声聲", "実實", "写寫", "売賣", "読讀",   "気氣",
    "芸藝",   "楽樂", "薬藥",   "駅驛", "剣劍", "戦戰", "伝傳", "体體",   "蔵藏",
    "関關",   "鉄鐵", "灯燈",   "峰峯", "桧檜", "槙槇", "曽曾", "亀龜",   "黒黑",
    "滝瀧",   "条條", "発發",   "与與", "宝寶", "真眞", "経經", "続續",   "絵繪",
    "済濟",   "富冨", "徳德",   "瀬瀨", "芦蘆", "蛍螢", "鴬鶯", "淵渕渊", "館舘",
};

// ヶ and ヵ are written for ケ and カ, and ヶ is read as か too (一ヶ月): in a verse the
// four are one; in a name ヶ is ケ and ヵ is カ.
constexpr Pairing kSmallKaVerse = {"ヶケヵ", "カカカ"};
constexpr Pairing kSmallKaName = {"ヶヵ", "ケカ"};
constexpr Pairing kHiragana = {
    "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとど"
    "なにぬねのはばぱひびぴふぶぷへべぺほぼぽまみむめもゃやゅゆょよらりるれろゎわゐゑをん"
    "ゝゞ",
    "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトド"
    "ナニヌネノハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲン"
    "ヽヾ"};

Code code_of(std::string_view c) {
  return c.size() == 2 ? static_cast<Code>(static_cast<unsigned char>(c[0]) << 8 |
                                           static_cast<unsigned char>(c[1]))
                       : static_cast<unsigned char>(c[0]);
}

std::vector<Code> codes_of(std::string_view text) {
  std::vector<Code> codes;
  for_each_char(text, [&](std::string_view c) { codes.push_back(code_of(c)); });
  return codes;
}

using Map = std::vector<std::pair<Code, Code>>;

void add(Map& map, const Pairing& pairing) {
  std::vector<Code> from = codes_of(pairing.from), to = codes_of(pairing.to);
  if (from.size() != to.size()) std::abort();  // a table out of step
  for (std::size_t i = 0; i < from.size(); ++i) map.emplace_back(from[i], to[i]);
}

Code find(const Map& map, Code c) {
  auto at = std::lower_bound(map.begin(), map.end(), std::make_pair(c, Code{0}));
  return at != map.end() && at->first == c ? at->second : c;
}

// Every table of one folding, each character mapped straight to its final form: a
// half-width ｹ goes to ケ by width, and on to カ in a verse.
Map build(Folding how) {
  Map map;
  for (const Pairing& pairing : kWidth) add(map, pairing);
  add(map, how == Folding::kVerse ? kSmallKaVerse : kSmallKaName);
  if (how == Folding::kName) add(map, kHiragana);
  for (std::string_view group : kVariantGroups) {
    std::vector<Code> codes = codes_of(group);
    for (std::size_t i = 1; i < codes.size(); ++i) map.emplace_back(codes[i], codes[0]);
  }
  std::sort(map.begin(), map.end());
  for (auto& [from, to] : map)
    for (Code next = find(map, to); next != to; next = find(map, to)) to = next;
  return map;
}

const Map& map_of(Folding how) {
  static const Map verse = build(Folding::kVerse), name = build(Folding::kName);
  return how == Folding::kVerse ? verse : name;
}

Map voicing(const Pairing& pairing) {
  Map map;
  add(map, pairing);
  std::sort(map.begin(), map.end());
  return map;
}

}  // namespace

bool is_half_width_kana(std::string_view original) {
  unsigned char b = static_cast<unsigned char>(original[0]);
  return b >= 0xA1 && b <= 0xDF;
}

std::vector<Unit> folded_units(std::string_view text, Folding how) {
  static const Map voiced = voicing(kVoiced), semi_voiced = voicing(kSemiVoiced);
  const Map& map = map_of(how);
  const Map& width = map_of(Folding::kName);  // width alone decides the voiced pairs
  std::vector<Unit> units;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string_view c = char_at(text, at);
    if (c.empty()) c = text.substr(at, 1);  // a lead byte cut from its trail
    std::size_t size = c.size();
    Code folded = find(map, code_of(c));
    if (is_half_width_kana(c) && at + 1 < text.size()) {
      std::string_view mark = text.substr(at + 1, 1);
      const Map* voicings = mark == kVoicedMark       ? &voiced
                            : mark == kSemiVoicedMark ? &semi_voiced
                                                      : nullptr;
      Code base = find(width, code_of(c));
      if (voicings != nullptr && find(*voicings, base) != base) {
        folded = find(map, find(*voicings, base));
        size = 2;
      }
    }
    units.push_back({folded, text.substr(at, size)});
    at += size;
  }
  return units;
}

std::vector<Code> folded_codes(std::string_view text, Folding how) {
  std::vector<Code> codes;
  for (const Unit& unit : folded_units(text, how)) codes.push_back(unit.folded);
  return codes;
}

}  // namespace hvn::check
