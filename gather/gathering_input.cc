#include "gather/gathering_input.h"

#include <algorithm>
#include <cstdio>

#include "result/gathering_number.h"
#include "selection/post_header.h"
#include "text/conversion.h"

namespace hvn::gather {

namespace {

// «00449（5 行目）»
std::string told(const PostNumber& h) {
  char text[48];
  std::snprintf(text, sizeof text, "%05u（%zu 行目）", static_cast<unsigned>(h.number), h.line);
  return text;
}

// The places of the headers that stand out of a longest run in which the numbers all
// rise (`rise`) or all fall: moving those posts alone would put the rest in order. Of
// several such runs the one of the earliest posts, so that a post copied out of place is
// named rather than the one before it. n log n steps, for a log of any length.
std::vector<std::size_t> out_of_place(const std::vector<PostNumber>& headers, bool rise) {
  auto ahead = [&](std::uint32_t a, std::uint32_t b) { return rise ? a < b : a > b; };
  // From the end: `longest[i]`, the longest run that starts at i; `firsts[k]`, the first
  // number that a run of k + 1 posts can best be preceded from.
  std::vector<std::size_t> longest(headers.size());
  std::vector<std::uint32_t> firsts;
  for (std::size_t i = headers.size(); i-- > 0;) {
    std::uint32_t number = headers[i].number;
    auto at = std::lower_bound(firsts.begin(), firsts.end(), number,
                               [&](std::uint32_t first, std::uint32_t n) { return ahead(n, first); });
    longest[i] = static_cast<std::size_t>(at - firsts.begin()) + 1;
    if (at == firsts.end())
      firsts.push_back(number);
    else
      *at = number;
  }
  std::vector<std::size_t> out;
  std::size_t wanted = firsts.size(), last = headers.size();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (wanted > 0 && longest[i] == wanted &&
        (last == headers.size() || ahead(headers[last].number, headers[i].number))) {
      last = i;
      --wanted;
    } else {
      out.push_back(i);
    }
  }
  return out;
}

int step(const PostNumber& from, const PostNumber& to) {
  return to.number > from.number ? 1 : to.number < from.number ? -1 : 0;
}

// Every number rising (`rise`) or every one falling, from `first` to `last`.
LogOrder in_order(std::size_t count, const PostNumber& first, const PostNumber& last, bool rise) {
  std::string numbers = "投稿番号 " + std::to_string(count) + " 個が " + told(first) + "から " + told(last);
  if (rise) return {1, numbers + "へ増えています：古い投稿が先、順 1"};
  return {2, numbers + "へ減っています：新しい投稿が先、順 2"};
}

// Neither: where the numbers first fail to go on as they began, from the first two.
LogOrder no_order(const PostNumber& first, const PostNumber& second, const PostNumber* before_turn,
                  const PostNumber* at_turn) {
  auto pair = [](const PostNumber& a, const PostNumber& b) { return told(b) + "が " + told(a) + "のあと"; };
  std::string why = "投稿番号が増えても減ってもいません：" + pair(first, second);
  if (step(first, second) != 0 && before_turn != nullptr) why += "、" + pair(*before_turn, *at_turn);
  return {0, why};
}

}  // namespace

void PostNumbers::add(PostNumber header) {
  if (count_ < kKept) {
    kept_.push_back(header);
  } else if (count_ == kKept) {  // from here on only what the order needs
    kept_.clear();
    kept_.shrink_to_fit();
  }
  if (count_ == 1) {
    second_ = header;
    first_step_ = step(first_, header);
  } else if (count_ > 1 && turn_ == 0 && step(last_, header) != first_step_) {
    turn_ = count_;
    before_turn_ = last_;
    at_turn_ = header;
  }
  if (count_ == 0) first_ = header;
  if (count_ > 0 && step(last_, header) <= 0) rising_ = false;
  if (count_ > 0 && step(last_, header) >= 0) falling_ = false;
  last_ = header;
  ++count_;
}

text::Surveyor post_header_survey(PostNumbers& numbers, const bool* quiet) {
  constexpr std::size_t kHeaderSize = 11;  // what is_post_header() reads of a line
  return text::Surveyor(kHeaderSize, [&numbers, quiet](std::string_view start, std::size_t line) {
    if ((quiet != nullptr && *quiet) || !hvnr200::is_post_header(start)) return;
    std::uint32_t number = 0;
    for (char digit : start.substr(0, 5))
      number = number * 10 + static_cast<std::uint32_t>(digit - '0');
    numbers.add({number, line});
  });
}

LogOrder read_log_order(const PostNumbers& numbers) {
  if (numbers.count_ <= PostNumbers::kKept) return read_log_order(numbers.kept_);
  if (numbers.rising_ || numbers.falling_)
    return in_order(numbers.count_, numbers.first_, numbers.last_, numbers.rising_);
  return no_order(numbers.first_, numbers.second_, numbers.turn_ != 0 ? &numbers.before_turn_ : nullptr,
                  &numbers.at_turn_);
}

LogOrder read_log_order(const std::vector<PostNumber>& headers) {
  if (headers.empty())
    return {0, "投稿の見出し（行頭に 5 桁の数字、「/」、5 桁の数字）がないので、順が読めません"};
  if (headers.size() == 1)
    return {0, "投稿の見出しが " + told(headers[0]) + "の一つだけなので、順が読めません"};

  const std::vector<std::size_t> against_rise = out_of_place(headers, true);
  const std::vector<std::size_t> against_fall = out_of_place(headers, false);
  if (against_rise.empty() || against_fall.empty())
    return in_order(headers.size(), headers.front(), headers.back(), against_rise.empty());

  // One or two posts copied out of place, with at least three in order around them.
  bool rise = against_rise.size() < against_fall.size();
  const std::vector<std::size_t>& odd = rise ? against_rise : against_fall;
  if (odd.size() <= 2 && against_rise.size() != against_fall.size() &&
      headers.size() - odd.size() >= 3) {
    std::string posts = told(headers[odd[0]]);
    if (odd.size() == 2) posts += "と " + told(headers[odd[1]]);
    return {0, "投稿 " + posts + "が順から外れています。ほかの投稿番号は" +
                   (rise ? "増えています" : "減っています")};
  }

  // Else the first turn: where the numbers first fail to go on as they began.
  for (std::size_t i = 1; i + 1 < headers.size(); ++i)
    if (step(headers[i], headers[i + 1]) != step(headers[0], headers[1]))
      return no_order(headers[0], headers[1], &headers[i], &headers[i + 1]);
  return no_order(headers[0], headers[1], nullptr, nullptr);  // not reached: in order
}

std::string half_width(std::string_view typed) {
  constexpr std::string_view kFullWidthSpace = "　";
  std::string out;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    auto third = i + 2 < typed.size() ? static_cast<unsigned char>(typed[i + 2]) : 0;
    if (typed.substr(i, 2) == "\xEF\xBC" && third >= 0x90 && third <= 0x99) {  // ０ to ９
      out.push_back(static_cast<char>('0' + (third - 0x90)));
      i += 2;
    } else if (typed.substr(i).starts_with(kFullWidthSpace)) {
      out.push_back(' ');
      i += kFullWidthSpace.size() - 1;
    } else {
      out.push_back(typed[i]);
    }
  }
  return out;
}

unsigned gathering_number_in(std::string_view typed, std::string& why) {
  std::string digits;  // of the first number
  std::size_t numbers = 0;
  bool in_number = false;
  std::string before;  // what stands before the first number
  for (char c : half_width(typed)) {
    bool digit = c >= '0' && c <= '9';
    if (digit && !in_number) ++numbers;
    if (digit && numbers == 1) digits.push_back(c);
    if (numbers == 0) before.push_back(c);
    in_number = digit;
  }
  std::string quoted = "「" + text::shown(typed) + "」";
  // A sign, or what a keyboard or an input method gives for one, before the number, spaces
  // between or not: "- 5" is no gathering number 5.
  std::string_view sign = before;
  while (sign.ends_with(' ')) sign.remove_suffix(1);
  bool signed_number = false;
  for (std::string_view mark :
       {"+", "-", "＋", "－", "−", "‐", "‑", "‒", "–", "—", "―", "﹢", "﹣", "⁺", "⁻", "₊", "₋"})
    signed_number = signed_number || sign.ends_with(mark);
  if (numbers == 1 && signed_number) {
    why = quoted + "の回数には符号が付いています：回数を 1 から 999 の数字だけで入れてください";
    return 0;
  }
  if (numbers == 0) {
    why = quoted + "には数字の回数がありません：回数を 1 から 999 の数字で入れてください";
    return 0;
  }
  if (numbers > 1) {
    why = quoted + "には数がいくつもあります：回数だけを 1 から 999 で入れてください";
    return 0;
  }
  digits.erase(0, digits.find_first_not_of('0'));
  // HVNR300 would take the last three digits of a longer number: refused here instead.
  unsigned value = digits.size() > 3 ? 0 : hvnr300::gathering_number(digits);
  if (value == 0) why = quoted + "は 1 から 999 の回数ではありません";
  return value;
}

}  // namespace hvn::gather
