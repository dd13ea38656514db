#include "analysis/warnings.h"

#include <span>
#include <string>
#include <string_view>

#include "model/name_table.h"
#include "model/utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The name with every blank and tab left out and ASCII letters in lower
// case: names equal so differ only by blanks or case.
std::string folded(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (isBlankOrTab(c)) continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// The first invisible character of a name that is valid UTF-8, or 0: one
// that is not is shown as ISO-8859-2, which has none. A byte-order mark at
// the very start of the input is told as such, not as this.
char32_t firstInvisible(std::string_view name, bool skipLeadingMark) {
  if (!isUtf8(name)) return 0;
  std::size_t at = skipLeadingMark ? kByteOrderMark.size() : 0;
  while (at < name.size()) {
    char32_t c = 0;
    const int length = utf8SequenceAt(name.substr(at), c);
    if (length == 0) return 0;
    if (isInvisible(c)) return c;
    at += static_cast<std::size_t>(length);
  }
  return 0;
}

class Scanner {
 public:
  Scanner(const Input& input, std::size_t most)
      : input(input), names(input.names()), most(most) {
    held.assign(static_cast<std::size_t>(names.size()), 0);
    for (int j = 0; j < input.componentCount(); ++j) {
      for (int a : input.component(j)) held[a] = 1;
    }
  }

  InputWarnings run() {
    for (int j = 0; j < input.componentCount(); ++j) {
      const std::size_t line = input.componentLine(j).number;
      startLine();
      std::span<const int> attributes = input.component(j);
      if (j == 0 && line == 1 && !attributes.empty() &&
          names.name(attributes[0]).starts_with(kByteOrderMark)) {
        add({WarningKind::kByteOrderMark, line, attributes[0]});
      }
      for (int a : attributes) blankAtEnd(line, a);
      for (int a : attributes) looksLike(line, a);
      for (int a : attributes) invisible(line, a, j == 0 && line == 1);
    }
    for (int i = 0; i < input.dependencyCount(); ++i) {
      const std::size_t line = input.dependencyLine(i).number;
      startLine();
      const std::span<const int> sides[2] = {input.left(i), input.right(i)};
      for (std::span<const int> side : sides) {
        for (int a : side) blankAtEnd(line, a);
      }
      for (std::span<const int> side : sides) {
        for (int a : side) notHeld(line, a);
      }
      for (int a : input.right(i)) {
        if (!found[static_cast<int>(WarningKind::kArrowInRight)] &&
            names.name(a).find("->") != std::string::npos) {
          add({WarningKind::kArrowInRight, line, a});
        }
      }
      for (std::span<const int> side : sides) {
        for (int a : side) looksLike(line, a);
      }
      for (std::span<const int> side : sides) {
        for (int a : side) invisible(line, a, false);
      }
    }
    return std::move(result);
  }

 private:
  static constexpr int kKinds = 7;

  void startLine() {
    for (bool& f : found) f = false;
  }

  // Keeps w, or counts it past the first most; one of each kind a line.
  void add(const InputWarning& w) {
    found[static_cast<int>(w.kind)] = true;
    if (result.shown.size() < most) {
      result.shown.push_back(w);
    } else {
      ++result.more;
    }
  }

  void blankAtEnd(std::size_t line, int a) {
    if (found[static_cast<int>(WarningKind::kBlankAtEnd)]) return;
    const std::string& name = names.name(a);
    if (!name.empty() &&
        (isBlankOrTab(name.front()) || isBlankOrTab(name.back()))) {
      add({WarningKind::kBlankAtEnd, line, a});
    }
  }

  // A dependency's name that no component holds: like a held one, or not.
  void notHeld(std::size_t line, int a) {
    if (held[a]) return;
    const int like = heldLike(a);
    const WarningKind kind =
        like == -1 ? WarningKind::kNotHeld : WarningKind::kLikeHeld;
    if (found[static_cast<int>(kind)]) return;
    InputWarning w{kind, line, a};
    if (like != -1) {
      w.other = heldName[static_cast<std::size_t>(like)];
      w.otherLine = heldLine[static_cast<std::size_t>(like)];
    }
    add(w);
  }

  // The number of the folded name of a among those of the held names, or
  // -1; they are numbered at the first call.
  int heldLike(int a) {
    if (!foldedBuilt) {
      foldedBuilt = true;
      for (int j = 0; j < input.componentCount(); ++j) {
        for (int b : input.component(j)) {
          const int id = foldedNames.intern(folded(names.name(b)));
          if (id == static_cast<int>(heldName.size())) {
            heldName.push_back(b);
            heldLine.push_back(input.componentLine(j).number);
          }
        }
      }
    }
    return foldedNames.find(folded(names.name(a)));
  }

  // A name that is not UTF-8 and shows, read as ISO-8859-2, as a UTF-8
  // name of the input does.
  void looksLike(std::size_t line, int a) {
    if (found[static_cast<int>(WarningKind::kLooksLike)]) return;
    const std::string& name = names.name(a);
    if (isUtf8(name)) return;
    const int like = names.find(toUtf8(name));
    if (like == -1) return;
    InputWarning w{WarningKind::kLooksLike, line, a};
    w.other = like;
    add(w);
  }

  void invisible(std::size_t line, int a, bool firstLine) {
    if (found[static_cast<int>(WarningKind::kInvisible)]) return;
    const std::string& name = names.name(a);
    const bool mark = firstLine && a == input.component(0)[0] &&
                      name.starts_with(kByteOrderMark);
    const char32_t c = firstInvisible(name, mark);
    if (c == 0) return;
    InputWarning w{WarningKind::kInvisible, line, a};
    w.character = c;
    add(w);
  }

  const Input& input;
  const NameTable& names;
  const std::size_t most;
  std::vector<char> held;  // by attribute: whether a component holds it
  bool found[kKinds] = {};
  InputWarnings result;
  bool foldedBuilt = false;
  NameTable foldedNames{names.key()};
  std::vector<int> heldName;          // by folded name: the first held one
  std::vector<std::size_t> heldLine;  // and the line of its component
};

}  // namespace

bool isInvisible(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFEFF;
}

InputWarnings warningsOf(const Input& input, std::size_t most) {
  return Scanner(input, most).run();
}
