#include "platform/core/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>
#include <version>

namespace gb {
namespace {

class Reader {
 public:
  Reader(std::string_view text, int deepest) : text_(text), deepest_(std::min(deepest, kDeepest)) {}

  std::optional<Json> Whole() {
    // A byte-order mark is the library's to skip.
    if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) return std::nullopt;
    Json value;
    SkipSpace();
    if (!Value(value, 0)) return std::nullopt;
    SkipSpace();
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  // Deeper than this, the library reads it (it keeps no stack of calls).
  static constexpr int kDeepest = 256;

  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++at_;
    }
  }

  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{': return depth < deepest_ && Object(out, depth);
      case '[': return depth < deepest_ && Array(out, depth);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': out = true; return Word("true");
      case 'f': out = false; return Word("false");
      case 'n': out = nullptr; return Word("null");
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    ++at_;  // {
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    SkipSpace();
    if (Take('}')) return true;
    // Gathered first: a member of the library's object holds its key const,
    // so its list must not grow while it fills. One list a depth, kept from
    // object to object (an object's members are read before its sibling's).
    if (gathered_.size() <= static_cast<size_t>(depth)) gathered_.resize(static_cast<size_t>(depth) + 1);
    std::vector<std::pair<std::string, Json>>& read = gathered_[static_cast<size_t>(depth)];
    read.clear();
    for (;;) {
      SkipSpace();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"' || !String(key)) return false;
      SkipSpace();
      if (!Take(':')) return false;
      SkipSpace();
      Json value;
      if (!Value(value, depth + 1)) return false;
      // A key said twice keeps its first place and its last value, as the library's does.
      bool again = false;
      for (auto& [k, v] : read) {
        if (k == key) {
          v = std::move(value);
          again = true;
          break;
        }
      }
      if (!again) read.emplace_back(std::move(key), std::move(value));
      SkipSpace();
      if (Take(',')) continue;
      if (!Take('}')) return false;
      break;
    }
    members.reserve(read.size());
    for (auto& [k, v] : read) members.emplace_back(std::move(k), std::move(v));
    return true;
  }

  bool Array(Json& out, int depth) {
    ++at_;  // [
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    SkipSpace();
    if (Take(']')) return true;
    for (;;) {
      SkipSpace();
      items.emplace_back();
      if (!Value(items.back(), depth + 1)) return false;
      SkipSpace();
      if (Take(',')) continue;
      return Take(']');
    }
  }

  // The bytes after a lead byte of a well-formed UTF-8 sequence, or false.
  bool Utf8(std::string& out) {
    const auto byte = [this](size_t i) { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0u; };
    const unsigned lead = byte(at_);
    unsigned low = 0x80, high = 0xBF;
    int more = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (int k = 1; k <= more; ++k) {
      const unsigned b = byte(at_ + static_cast<size_t>(k));
      if (b < (k == 1 ? low : 0x80u) || b > (k == 1 ? high : 0xBFu)) return false;
    }
    out.append(text_.substr(at_, static_cast<size_t>(more) + 1));
    at_ += static_cast<size_t>(more) + 1;
    return true;
  }

  bool String(std::string& out) {
    ++at_;  // "
    for (;;) {
      // A run of plain characters at once.
      const size_t start = at_;
      while (at_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++at_;
      }
      out.append(text_.substr(start, at_ - start));
      if (at_ >= text_.size()) return false;
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!Utf8(out)) return false;
        continue;
      }
      // A backslash.
      if (++at_ >= text_.size()) return false;
      switch (text_[at_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u (and surrogate pairs) are the library's
      }
    }
  }

  bool Digits() {
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool Number(Json& out) {
    const size_t start = at_;
    const bool negative = Take('-');
    if (Take('0')) {
      // A digit after a leading zero is a fault: what follows the number fails on it.
    } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
      Digits();
    } else {
      return false;
    }
    bool whole = true;
    if (Take('.')) {
      whole = false;
      if (!Digits()) return false;
    }
    if (Take('e') || Take('E')) {
      whole = false;
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    if (whole && negative) {
      int64_t v = 0;
      const auto [end, fault] = std::from_chars(first, last, v);
      if (fault != std::errc() || end != last) return false;
      out = v;
    } else if (whole) {
      uint64_t v = 0;
      const auto [end, fault] = std::from_chars(first, last, v);
      if (fault != std::errc() || end != last) return false;
      out = v;
    } else {
#if defined(__cpp_lib_to_chars)
      double v = 0;
      const auto [end, fault] = std::from_chars(first, last, v);
      if (fault != std::errc() || end != last) return false;
      out = v;
#else
      return false;  // a standard library that reads no floats (the browser build's): the JSON library reads them
#endif
    }
    return true;
  }

  std::string_view text_;
  const int deepest_;
  size_t at_ = 0;
  std::deque<std::vector<std::pair<std::string, Json>>> gathered_;  // grows without moving a list in use
};

}  // namespace

std::optional<Json> ReadJsonQuickly(std::string_view text, int deepest) { return Reader(text, deepest).Whole(); }

}  // namespace gb
