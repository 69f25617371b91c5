/*
 * Orders the report's items and walks them. rank gives an item's kind its place in a fixed list,
 * and sort_items orders items by that rank within each line. Both for_each_item overloads visit
 * the verse list's notes first, then each post's own notes, then its selections' items, in the
 * order they are stored. The second overload lets the caller change them in place.
 */
#include "check/report.h"

#include <algorithm>

namespace hvn::check {

int Item::rank() const {
  // The start's notes, then the line's own fate, then what the line resembles.
  static constexpr Kind kOrder[] = {
      kListMismatch,  kNoList,      kListNotClosed,  kRepeatedPost, kRepost,    kNameNotInHeader,
      kHalfCharacter, kSimilarName, kSplitSelection, kPassedOver,   kChosen,    kNotInList,
      kChosenTwice,   kEndOfLog,    kNoEndMarker,    kShortOfFive,  kNotAStart, kNearStart,
      kNoStart,       kNotAHeader,  kUnread,         kFalseStart,   kNear,      kVerseNumbers,
      kNotRead,       kDashLike,    kRemark,         kGroupHeading, kSameVerse, kCutVerse,
  };
  // Every Kind stands once in kOrder, so the rank is its index there: kRepost, for example, ranks
  // 4.
  return static_cast<int>(std::find(std::begin(kOrder), std::end(kOrder), kind) -
                          std::begin(kOrder));
}

void sort_items(std::vector<Item>& items) {
  auto whole_list = [](const Item& item) {
    return item.kind == Item::kListMismatch || item.kind == Item::kNoList ||
           item.kind == Item::kListNotClosed;
  };
  // A stable sort keeps items of the same line and rank in the order they were found.
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    bool a_whole = whole_list(a), b_whole = whole_list(b);
    // When exactly one of the two is a whole-list note, that one goes first; two such notes then
    // fall through to line and rank.
    if (a_whole != b_whole) return a_whole;
    if (a.line != b.line) return a.line < b.line;
    return a.rank() < b.rank();
  });
}

void for_each_item(const Report& report,
                   const std::function<void(const Item&, const Selection*, const Post*)>& each) {
  for (const Item& item : report.verse_list.notes) each(item, nullptr, nullptr);
  for (const Post& post : report.posts) {
    // Post notes belong to no selection, so the selection pointer is null for them.
    for (const Item& item : post.notes) each(item, nullptr, &post);
    for (const Selection& selection : post.selections)
      for (const Item& item : selection.items) each(item, &selection, &post);
  }
}

void for_each_item(Report& report, const std::function<void(Item&, Selection*, Post*)>& each) {
  for (Item& item : report.verse_list.notes) each(item, nullptr, nullptr);
  for (Post& post : report.posts) {
    for (Item& item : post.notes) each(item, nullptr, &post);
    for (Selection& selection : post.selections)
      for (Item& item : selection.items) each(item, &selection, &post);
  }
}

}  // namespace hvn::check
