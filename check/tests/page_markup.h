// What check.html may hold whatever the posts hold, for the page's tests and its fuzz
// target: only the elements and attributes the page is made of, each attribute of the
// page's own forms (no text of a post ever reaches an attribute), five entities, and
// text of valid UTF-8 without a control character (but the line end) or a character
// that turns the text around it. Also the page's text, tags left out and entities read.
#pragma once

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

#include "text/conversion.h"

namespace hvn::check {

namespace page_markup {

inline bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

inline bool all_of(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

// An attribute's value of the page's own forms.
inline bool allowed_attribute(std::string_view name, std::string_view value) {
  std::string id_chars = std::string(kLower) + std::string(kDigits) + "-";
  if (name == "lang") return value == "ja";
  if (name == "charset") return value == "utf-8";
  if (name == "name") return value == "viewport";
  if (name == "content") return value == "width=device-width, initial-scale=1";
  if (name == "class") return !value.empty() && all_of(value, std::string(kLower) + " ");
  if (name == "id") return !value.empty() && all_of(value, id_chars);
  if (name == "href")
    return value.size() > 1 && value[0] == '#' && all_of(value.substr(1), id_chars);
  if (name == "style")
    return value.starts_with("width:") && value.ends_with("%") && value.size() > 7 &&
           all_of(value.substr(6, value.size() - 7), kDigits);
  if (name == "title") return value.find_first_of("<>&'") == std::string_view::npos;
  return false;
}

}  // namespace page_markup

// "" for a page that holds nothing but the page's own markup; else what is wrong first.
// `text`, when given, receives the page's text. `dom`: the page as a browser serialises
// its document (chromium --dump-dom), quotes bare in text.
inline std::string page_markup_fault(std::string_view page, std::string* text = nullptr,
                                     bool dom = false) {
  using namespace page_markup;
  std::set<std::string> titles;
  constexpr std::string_view kDoctype = "<!DOCTYPE html>";
  if (!page.starts_with(kDoctype)) return "no doctype";
  std::size_t at = kDoctype.size() + (page.substr(kDoctype.size()).starts_with("\n") ? 1 : 0);
  while (at < page.size()) {
    char c = page[at];
    if (c == '<') {
      std::size_t end = page.find('>', at);
      if (end == std::string_view::npos) return "a tag never closed";
      std::string_view tag = page.substr(at + 1, end - at - 1);
      bool closing = tag.starts_with("/");
      if (closing) tag.remove_prefix(1);
      std::string_view name = tag.substr(0, tag.find(' '));
      if (!one_of(name, {"html", "head",    "meta", "title", "style", "body",  "header", "nav",
                         "main", "section", "h1",   "h2",    "h3",    "p",     "div",    "span",
                         "a",    "b",       "em",   "table", "thead", "tbody", "tfoot",  "tr",
                         "th",   "td",      "ul",   "ol",    "li",    "mark"}))
        return "an element <" + std::string(name) + ">";
      std::string_view attributes = tag.substr(name.size());
      while (!attributes.empty()) {
        if (closing || attributes[0] != ' ') return "a tag <" + std::string(tag) + ">";
        std::size_t equals = attributes.find("=\"");
        if (equals == std::string_view::npos) return "an attribute without value";
        std::string_view attribute = attributes.substr(1, equals - 1);
        std::size_t close = attributes.find('"', equals + 2);
        if (close == std::string_view::npos) return "an attribute never closed";
        std::string_view value = attributes.substr(equals + 2, close - equals - 2);
        if (!allowed_attribute(attribute, value))
          return "an attribute " + std::string(attribute) + "=\"" + std::string(value) + "\"";
        if (attribute == "title") titles.emplace(value);
        attributes.remove_prefix(close + 1);
      }
      at = end + 1;
      // The style sheet is the page's own text, to its end tag.
      if (name == "style" && !closing) {
        std::size_t style_end = page.find("</style>", at);
        if (style_end == std::string_view::npos) return "a style never closed";
        if (page.substr(at, style_end - at).find('<') != std::string_view::npos)
          return "a tag inside the style";
        at = style_end;
      }
      continue;
    }
    if (c == '&') {
      std::string_view rest = page.substr(at);
      std::string_view shown;
      for (
          auto [entity, character] :
          {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}})
        if (rest.starts_with(entity)) {
          if (text != nullptr) text->append(character);
          shown = entity;
        }
      if (shown.empty()) return "an entity " + std::string(rest.substr(0, 8));
      at += shown.size();
      continue;
    }
    if (c == '>' || (c == '"' && !dom)) return "a bare " + std::string(1, c);
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7F) return "a control byte " + std::to_string(byte);
    text::Utf8Char character = text::utf8_char(page.substr(at));
    if (character.code == text::kNotUtf8) return "a byte that is not UTF-8";
    if ((character.code >= 0x80 && character.code < 0xA0) || text::is_invisible(character.code))
      return "a character that shows nothing: " + std::to_string(character.code);
    if (text != nullptr) text->append(page.substr(at, character.length));
    at += character.length;
  }
  // The page's own few titles: none made of a post.
  if (titles.size() > 5) return "more titles than the page has";
  return "";
}

}  // namespace hvn::check
