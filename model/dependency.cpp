#include "model/dependency.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "model/attribute_names.h"

namespace {

const std::string_view kArrow = "->";

// Calls onName(name) for every name of an attribute list, by the rule of
// Dependency::convert, repeats included.
template <typename OnName>
void forEachName(std::string_view text, OnName&& onName) {
  std::string_view::size_type start = 0;
  while (start < text.size()) {
    std::string_view::size_type comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      onName(text.substr(start));
      return;
    }
    onName(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// Appends the numbers of the names of an attribute list to out, each once.
// A long list is deduplicated by stamps over all numbers, a short one by a
// scan.
void readIds(std::string_view text, std::vector<int>& out) {
  const std::size_t first = out.size();
  static std::vector<std::uint32_t> stamps;
  static std::uint32_t stamp = 0;
  bool stamped = false;
  forEachName(text, [&](std::string_view name) {
    const int id = AttributeNames::intern(name);
    if (!stamped && out.size() - first < 16) {
      if (std::find(out.begin() + first, out.end(), id) == out.end()) {
        out.push_back(id);
      }
      return;
    }
    if (!stamped) {
      stamped = true;
      if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0);
        stamp = 1;
      }
      for (std::size_t k = first; k < out.size(); ++k) {
        if (static_cast<std::size_t>(out[k]) >= stamps.size()) {
          stamps.resize(AttributeNames::count() * 2, 0);
        }
        stamps[out[k]] = stamp;
      }
    }
    if (static_cast<std::size_t>(id) >= stamps.size()) {
      stamps.resize(AttributeNames::count() * 2, 0);
    }
    if (stamps[id] != stamp) {
      stamps[id] = stamp;
      out.push_back(id);
    }
  });
}

// True when a and b hold the same numbers, each once.
bool sameSet(std::span<const int> a, std::span<const int> b) {
  if (a.size() != b.size()) return false;
  if (a.size() <= 16) {
    for (int x : a) {
      if (std::find(b.begin(), b.end(), x) == b.end()) return false;
    }
    return true;
  }
  std::vector<int> sa(a.begin(), a.end()), sb(b.begin(), b.end());
  std::sort(sa.begin(), sa.end());
  std::sort(sb.begin(), sb.end());
  return sa == sb;
}

Set<std::string> namesOf(std::span<const int> ids) {
  Set<std::string> out;
  out.reserve(static_cast<int>(ids.size()));
  for (int a : ids) out.push(AttributeNames::name(a));
  return out;
}

}  // namespace

Dependency::Dependency(const std::string& line) {
  AttributeNames::hold();
  static std::vector<int> sides;  // reused, so that reading allocates little
  sides.clear();
  std::string_view text = line;
  std::string_view::size_type arrow = text.find(kArrow);
  std::size_t left = 0;
  if (arrow == std::string_view::npos) {
    readIds(text, sides);
    left = sides.size();
  } else {
    readIds(text.substr(0, arrow), sides);
    left = sides.size();
    readIds(text.substr(arrow + kArrow.size()), sides);
  }
  const std::size_t total = sides.size();
  if (total <= kInline) {
    head = static_cast<std::uint32_t>(left | total << 2);
    std::copy(sides.begin(), sides.end(), ids);
    return;
  }
  head = kOnHeap;
  int* b = new int[total + 2];
  b[0] = static_cast<int>(left);
  b[1] = static_cast<int>(total);
  std::copy(sides.begin(), sides.end(), b + 2);
  std::memcpy(ids, &b, sizeof b);
}

Dependency::Dependency(const Dependency& other) : head(other.head) {
  AttributeNames::hold();
  if (head != kOnHeap) {
    std::copy(other.ids, other.ids + kInline, ids);
    return;
  }
  const int* from = other.block();
  int* b = new int[from[1] + 2];
  std::copy(from, from + from[1] + 2, b);
  std::memcpy(ids, &b, sizeof b);
}

Dependency::Dependency(Dependency&& other) noexcept : head(other.head) {
  AttributeNames::hold();
  std::copy(other.ids, other.ids + kInline, ids);
  other.head = 0;
}

Dependency& Dependency::operator=(Dependency other) noexcept {
  std::swap(head, other.head);
  std::swap(ids, other.ids);
  return *this;
}

Dependency::~Dependency() {
  release();
  AttributeNames::release();
}

void Dependency::release() {
  if (head == kOnHeap) delete[] block();
  head = 0;
}

Set<std::string> Dependency::convert(const std::string& text) {
  Set<std::string> result;
  if (text.empty()) return result;
  // Room for the usual short list at once; a long one grows as it must,
  // since its names may repeat.
  std::size_t commas = 0;
  for (char c : text) commas += c == ',';
  result.reserve(static_cast<int>(std::min<std::size_t>(commas + 1, 64)));
  forEachName(text,
              [&](std::string_view name) { result.push(std::string(name)); });
  return result;
}

Set<std::string> Dependency::getFirst() const { return namesOf(leftIds()); }

Set<std::string> Dependency::getSecond() const { return namesOf(rightIds()); }

bool Dependency::operator==(const Dependency& other) const {
  return sameSet(leftIds(), other.leftIds()) &&
         sameSet(rightIds(), other.rightIds());
}
