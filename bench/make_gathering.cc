// Writes the largest gathering that HVNR100, HVNR200 and HVNR300 accept, for the benchmark
// and its test:
//   make_gathering FOLDER
// FOLDER/kaiku.log   the verse-list post: a heading, 300 verses between dashed lines
// FOLDER/senku.log   9,999 lines of selection posts by 100 selectors, oldest post first,
//                    with the chatter, quotes, re-posts and mistakes of a real board
// FOLDER/data/, FOLDER/work/ (the programs' working folder)
// The seed is fixed: every run writes the same bytes.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kVerses = 300;
constexpr std::size_t kSelectors = 100;
constexpr std::size_t kSelectionsPerPost = 5;
constexpr std::size_t kSelectionLines = 9999;  // the most HVNR200 numbers
constexpr std::size_t kVerseTextMax = 56;      // what a verse's comparison text holds
constexpr const char* kLineEnd = "\r\n";       // copied from the board on Windows

class Random {
 public:
  std::size_t below(std::size_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>(state_ >> 33) % n;
  }
  bool percent(std::size_t p) { return below(100) < p; }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_ = 20240214;
};

// Five, seven and five sounds; their lengths in bytes vary from 6 to 14.
constexpr const char* kUpper[] = {
    "春の海", "夏草や", "秋風や", "冬の月", "朝霧や", "夕立や", "山桜", "初蝉や",
    "梅雨晴れや", "花冷えの", "木枯らしや", "名月や", "白露や", "鰯雲", "遠花火", "春愁や",
    "青嵐", "冬ざれの", "雪解けの", "稲妻や"};
constexpr const char* kMiddle[] = {
    "ひねもすのたり", "風の行方の", "遠くの山に", "ひとり歩けば", "川の流れに",
    "子らの声する", "母の背中の", "港の灯り", "窓を開ければ", "峠を越えて",
    "古き社の", "鐘の音響く", "影の伸びゆく", "石段のぼる", "橋の向こうの",
    "湯気の立ちたる", "土の匂いの", "波の寄せくる", "空を映して", "路地の奥まで"};
constexpr const char* kLower[] = {
    "白き雲", "水の音", "夕べかな", "鳥の声", "夜の雨", "草の花", "母の声", "星明り",
    "竹の春", "小さき手", "遠き山", "旅の宿", "人の影", "風の色", "月の道", "夢の跡",
    "日の光", "舟の影", "花の道", "藍の空", "ふるさとの駅", "まだ帰らざる"};
// A lower phrase that no verse has: a selection line with it names no verse.
constexpr const char* kMisremembered = "夕まぐれ";

constexpr const char* kSurnames[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤",
                                     "渡辺", "山本", "中村", "小林", "勅使河原"};
// With 勅使河原 the last one makes a name of 16 bytes, the longest a selector may have.
constexpr const char* kGivenNames[] = {"一郎", "花子", "春風", "秋子", "健二",
                                       "翠",   "蛍",   "正雄", "美智子", "ひとみこ"};

// Chatter never ends in 選 or 選句 and is never 以上 alone: it opens or closes nothing.
constexpr const char* kChatter[] = {
    "皆様こんばんは。",
    "今回も力作揃いで、選ぶのに苦労しました。",
    "迷いに迷って、やっと決めました。",
    "よろしくお願いします。",
    "結果を楽しみにしています。",
    "幹事さん、いつもありがとうございます。",
    "季語の使い方が勉強になります。",
    "先週は忙しくて、なかなか書き込めませんでした。",
    "この句の情景が目に浮かびます。",
    "締切に間に合ってよかったです。",
    "今日は朝から雨でした。",
    "次回も参加させていただきます。",
    "季節の移ろいを感じる句が多いですね。",
    "Thanks for the list!",
    "PS. 句会の記録は週末にまとめます。",
    "(^_^)",
    "--- 引用ここまで ---",
    "　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　",
    "",
    "　",
};
constexpr const char* kQuotePrefixes[] = {"＞", "＞", "> ", "｜"};

struct Verse {
  std::string upper, middle, lower;
};

// The ways people write out a verse; spaces never matter to the programs.
std::string written(const Verse& v, std::size_t form) {
  switch (form) {
    case 0: return v.upper + "　" + v.middle + "　" + v.lower;
    case 1: return v.upper + v.middle + v.lower;
    case 2: return v.upper + " " + v.middle + " " + v.lower;
    case 3: return "　" + v.upper + "　" + v.middle + "　" + v.lower;
    default: return v.upper + " 　" + v.middle + "　 " + v.lower + "　";
  }
}
constexpr std::size_t kForms = 5;

struct Post {
  std::string author;
  std::vector<std::string> before;     // greetings and quotes; the filler goes here
  std::vector<std::string> selection;  // the selection start up to the end marker
  std::vector<std::string> after;      // never examined once the end marker is met
};

// The mistakes a selector can make in a post; the short posts are corrected by a re-post.
enum class Slip {
  kNone,
  kFourThenEnd,      // 以上 after four: short, corrected later
  kWrongLine,        // a line that names no verse, then five good ones
  kTwice,            // one verse written twice
  kNoEndAfterFive,   // chatter where 以上 should be
  kThreeThenHeader,  // the next post begins before 以上: short, corrected later
  kQuotedStart,      // quotes the previous selector's start line first
  kLongName,         // a line ending in 選 whose name is too long, before the real start
};

class Gathering {
 public:
  Gathering() {
    for (std::size_t i = 0; i < kVerses; ++i) {
      // Upper and middle phrase together are unique for 400 verses.
      verses_.push_back({kUpper[i % 20], kMiddle[i / 20], random_.pick(kLower)});
      if (written(verses_.back(), kForms - 1).size() > kVerseTextMax) std::abort();
    }
    for (const char* surname : kSurnames)
      for (const char* given : kGivenNames) names_.push_back(std::string(surname) + given);
  }

  std::string verse_list() {
    std::string text;
    add(text, "第４２回　ネット句会　開句のお知らせ");
    add(text, "");
    add(text, "皆様、投句ありがとうございました。今回は１００名、３００句です。");
    add(text, "以下の中から５句を選び、「名前＋選」で始めて「以上」で締めてください。");
    add(text, "------------------------------------------------------------");
    for (std::size_t i = 0; i < kVerses; ++i) {
      std::size_t form = random_.percent(50) ? 0 : random_.below(kForms);
      add(text, written(verses_[i], form));
      if (i % 50 == 49 && i + 1 < kVerses) add(text, random_.percent(50) ? "" : "　　");
    }
    add(text, "------------------------------------------------------------");
    add(text, "締切は来週の日曜日です。よろしくお願いします。");
    return text;
  }

  std::string selection_posts() {
    posts_.push_back({"幹事", {"開句を掲示しました。選句をお願いします。", ""}, {}, {}});
    std::vector<std::size_t> order = shuffled(kSelectors);
    std::vector<std::size_t> to_correct;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (random_.percent(60)) add_chatter_post();
      Slip slip = slip_of(i);
      add_selection_post(order[i], slip);
      if (slip == Slip::kFourThenEnd || slip == Slip::kThreeThenHeader || random_.percent(4))
        to_correct.push_back(order[i]);
      // Corrections come in batches, a few posts after the ones they correct.
      if (to_correct.size() > 2 || i + 1 == order.size()) {
        for (std::size_t selector : to_correct) {
          if (random_.percent(50)) add_chatter_post();
          add_selection_post(selector, Slip::kNone, "先ほどの選句を訂正します。");
        }
        to_correct.clear();
      }
    }
    posts_.push_back({"幹事", {"選句を締め切りました。結果は明日掲示します。"}, {}, {}});
    fill_to(kSelectionLines);

    std::string text;
    for (std::size_t i = 0; i < posts_.size(); ++i) {
      const Post& post = posts_[i];
      char header[64];
      std::snprintf(header, sizeof header, "%05zu/%05zu ", 1201 + i, i == 0 ? 0 : 1200 + i);
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, " 02/%02zu %02zu:%02zu", 10 + i / 60, i / 3 % 24,
                    i * 7 % 60);
      add(text, header + post.author + stamp);
      for (const auto* part : {&post.before, &post.selection, &post.after})
        for (const std::string& line : *part) add(text, line);
    }
    return text;
  }

 private:
  static void add(std::string& text, const std::string& line) {
    text += line;
    text += kLineEnd;
  }

  std::vector<std::size_t> shuffled(std::size_t n) {
    std::vector<std::size_t> items(n);
    for (std::size_t i = 0; i < n; ++i) items[i] = i;
    for (std::size_t i = n; i > 1; --i) std::swap(items[i - 1], items[random_.below(i)]);
    return items;
  }

  // Every kind of slip several times over; most posts are clean.
  static Slip slip_of(std::size_t i) {
    switch (i % 12) {
      case 1: return Slip::kFourThenEnd;
      case 3: return Slip::kWrongLine;
      case 4: return Slip::kTwice;
      case 6: return Slip::kNoEndAfterFive;
      case 7: return Slip::kThreeThenHeader;
      case 9: return Slip::kQuotedStart;
      case 10: return Slip::kLongName;
      default: return Slip::kNone;
    }
  }

  // Five different verses; the lower-numbered ones are more popular, as the first
  // verses of a list tend to be.
  std::vector<std::size_t> choose_verses() {
    std::vector<std::size_t> chosen;
    while (chosen.size() < kSelectionsPerPost) {
      std::size_t v = std::min(random_.below(kVerses), random_.below(kVerses));
      bool fresh = true;
      for (std::size_t c : chosen) fresh = fresh && c != v;
      if (fresh) chosen.push_back(v);
    }
    return chosen;
  }

  std::string selection_line(std::size_t verse) {
    return written(verses_[verse], random_.below(kForms));
  }

  // A verse numbered as in the list, or misremembered: it names no verse.
  std::string wrong_line(std::size_t verse) {
    if (random_.percent(50)) return "１．" + selection_line(verse);
    return verses_[verse].upper + verses_[verse].middle + kMisremembered;
  }

  std::string start_line(const std::string& name) {
    switch (random_.below(4)) {
      case 0: return name + "選";
      case 1: return name + " 選";
      case 2: return name + "選句";
      default: return "　" + name + "　選　";
    }
  }

  void add_selection_post(std::size_t selector, Slip slip, const char* greeting = nullptr) {
    const std::string& name = names_[selector];
    Post post{name, {}, {}, {}};
    post.before.push_back(greeting != nullptr ? greeting : name + "です。選句します。");
    if (slip == Slip::kQuotedStart && !last_start_.empty()) {
      post.before.push_back(random_.pick(kQuotePrefixes) + last_start_);
      post.before.push_back("＞" + last_selection_line_);
    }
    if (slip == Slip::kLongName)
      post.before.push_back("どれも良い句ばかりで本当に迷いましたが、以下が私の選");
    post.before.push_back(random_.pick(kChatter));

    last_start_ = start_line(name);
    post.selection.push_back(last_start_);
    std::vector<std::size_t> chosen = choose_verses();
    std::size_t good = slip == Slip::kFourThenEnd ? 4 : slip == Slip::kThreeThenHeader ? 3 : 5;
    for (std::size_t i = 0; i < good; ++i) {
      if (slip == Slip::kWrongLine && i == 2) post.selection.push_back(wrong_line(chosen[i]));
      post.selection.push_back(selection_line(chosen[i]));
      if (slip == Slip::kTwice && i == 1) post.selection.push_back(selection_line(chosen[i]));
    }
    last_selection_line_ = post.selection.back();
    if (slip == Slip::kThreeThenHeader) {
      posts_.push_back(post);  // the next post's header is the next line
      return;
    }
    if (slip != Slip::kNoEndAfterFive)
      post.selection.push_back(random_.percent(80) ? "以上" : "以　上");
    post.after.push_back(random_.pick(kChatter));
    if (random_.percent(50)) post.after.push_back("");
    posts_.push_back(post);
  }

  void add_chatter_post() {
    Post post{names_[random_.below(kSelectors)], {}, {}, {}};
    for (std::size_t n = 1 + random_.below(4); n > 0; --n)
      post.before.push_back(random_.pick(kChatter));
    posts_.push_back(post);
  }

  // Quotes of earlier lines and more chatter in every post, up to `total` lines.
  void fill_to(std::size_t total) {
    std::size_t lines = 0;
    for (const Post& post : posts_)
      lines += 1 + post.before.size() + post.selection.size() + post.after.size();
    if (lines > total) std::abort();
    std::size_t missing = total - lines;
    for (std::size_t i = 0; i < posts_.size(); ++i) {
      std::size_t extra = missing / posts_.size() + (i < missing % posts_.size() ? 1 : 0);
      for (; extra > 0; --extra) posts_[i].before.push_back(filler(i));
    }
  }

  std::string filler(std::size_t post) {
    std::size_t kind = random_.below(10);
    if (kind < 5 && post > 0) {
      const Post& earlier = posts_[post - 1];
      const std::vector<std::string>& from =
          earlier.selection.empty() ? earlier.before : earlier.selection;
      const std::string& quoted = from[random_.below(from.size())];
      // A quoted selection start is refused with a message: only a few are meant.
      if (!ends_in_sen(quoted)) return random_.pick(kQuotePrefixes) + quoted;
    }
    if (kind == 5)  // longer than the 78 bytes that are read of a line
      return std::string(random_.pick(kChatter)) + random_.pick(kChatter) +
             random_.pick(kChatter) + "（続きは明日）";
    return random_.pick(kChatter);
  }

  // True when the line would end in 選 once 句 and spaces are dropped after it.
  static bool ends_in_sen(std::string_view text) {
    for (;;) {
      if (text.ends_with(' '))
        text.remove_suffix(1);
      else if (text.ends_with("　"))
        text.remove_suffix(2);
      else
        return text.ends_with("選") || text.ends_with("選句");
    }
  }

  Random random_;
  std::vector<Verse> verses_;
  std::vector<std::string> names_;
  std::vector<Post> posts_;
  std::string last_start_, last_selection_line_;
};

void write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

void make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gathering FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  make_folder(folder);
  make_folder(folder + "/data");
  make_folder(folder + "/work");
  Gathering gathering;
  write(folder + "/kaiku.log", gathering.verse_list());
  write(folder + "/senku.log", gathering.selection_posts());
  return 0;
}
