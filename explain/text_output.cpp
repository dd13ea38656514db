#include "explain/text_output.h"

#include <string>
#include <vector>

#include "explain/names.h"

namespace {

// Counterexample tables shown for one lost dependency at most; the other
// components are counted.
constexpr int kMostTables = 8;
// The full rows are shown as a table up to this many attributes, and
// described beyond it.
constexpr int kMostColumns = 24;

// Characters of a UTF-8 string, as a rough width on a terminal.
int widthOf(const std::string& utf8) {
  int width = 0;
  for (char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

class TextWriter {
 public:
  TextWriter(Explanation& e, std::ostream& out) : e(e), out(out) {
    names.resize(e.universe().size());
    for (int a : e.universe()) names[a] = shownName(e.name(a));
    inDependency.assign(e.universe().size(), 0);
  }

  // Names separated by commas; "{}" for none.
  std::string list(std::span<const int> attributes) const {
    if (attributes.empty()) return "{}";
    std::string text;
    for (int a : attributes) {
      if (!text.empty()) text += ", ";
      text += names[a];
    }
    return text;
  }
  std::string set(std::span<const int> attributes) const {
    return attributes.empty() ? "{}" : "{" + list(attributes) + "}";
  }
  std::string dependency(int i) const {
    return list(e.left(i)) + " -> " + list(e.right(i));
  }

  void step(const ExplainedStep& s, bool all, const char* indent) {
    out << indent << "R" << s.component + 1 << ": from " << set(s.from)
        << " gains " << set(s.gains)
        << (all && !s.needed ? "  (not needed)" : "") << '\n';
  }

  // A table of the two rows on the given attributes, headed by label.
  void table(const std::string& label, std::span<const int> attributes) {
    std::string lines[3] = {label, std::string(widthOf(label), ' '),
                            std::string(widthOf(label), ' ')};
    for (int a : attributes) {
      const int width = widthOf(names[a]);
      lines[0] += "  " + names[a];
      lines[1] += "  0" + std::string(width - 1 > 0 ? width - 1 : 0, ' ');
      lines[2] += std::string("  ") + (e.agrees(a) ? '0' : '1') +
                  std::string(width - 1 > 0 ? width - 1 : 0, ' ');
    }
    for (std::string& line : lines) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << "        " << line << '\n';
    }
  }

  void lost(int i, const DependencyExplanation& d, bool all) {
    out << "    LOST\n      the components derive Z = " << set(d.reached)
        << " from the left side";
    if (all && !d.steps.empty()) {
      out << ", in these steps:\n";
      for (const ExplainedStep& s : d.steps) step(s, false, "        ");
    } else {
      out << '\n';
    }
    out << "      missing from Z: " << set(d.missing) << '\n'
        << "      two rows that agree exactly on Z, projected onto the "
           "components:\n";

    for (int a : e.left(i)) inDependency[a] = 1;
    for (int a : e.right(i)) inDependency[a] = 1;
    int shown = 0, agreeing = 0, apart = 0, more = 0;
    for (int j = 0; j < e.componentCount(); ++j) {
      bool differ = false, touches = false;
      for (int a : e.attributesOf(j)) {
        differ = differ || !e.agrees(a);
        touches = touches || inDependency[a];
      }
      if (!differ) {
        ++agreeing;
      } else if (!touches) {
        ++apart;
      } else if (shown == kMostTables) {
        ++more;
      } else {
        ++shown;
        table("R" + std::to_string(j + 1), e.attributesOf(j));
      }
    }
    for (int a : e.left(i)) inDependency[a] = 0;
    for (int a : e.right(i)) inDependency[a] = 0;
    if (agreeing + apart + more > 0) {
      std::vector<std::string> parts;
      if (more > 0) parts.push_back(std::to_string(more) + " more like these");
      if (apart > 0) {
        parts.push_back(std::to_string(apart) +
                        (apart == 1 ? " that holds" : " that hold") +
                        " no attribute of the dependency");
      }
      if (agreeing > 0) {
        parts.push_back(std::to_string(agreeing) +
                        " on which the two rows agree");
      }
      out << "        (not shown: "
          << plural(agreeing + apart + more, "component", "components");
      if (parts.size() > 1) out << ':';
      for (std::size_t k = 0; k < parts.size(); ++k) {
        out << (k == 0                  ? " "
                : k + 1 == parts.size() ? " and "
                                        : ", ")
            << (parts.size() > 1 ? parts[k]
                                 : parts[k].substr(parts[k].find(' ') + 1));
      }
      out << ")\n";
    }

    const std::span<const int> all_attributes = e.universe();
    const int width = static_cast<int>(all_attributes.size());
    if (width <= kMostColumns) {
      out << "      the full rows, which the join of these tables contains:\n";
      table("  ", all_attributes);
    } else {
      out << "      the full rows, which the join of these tables contains, "
             "over all "
          << width << " attributes: the first holds 0 in each, the second "
          << "0 in the "
          << plural(static_cast<int>(d.reached.size()), "attribute",
                    "attributes")
          << " of Z and 1 in the other "
          << width - static_cast<int>(d.reached.size()) << '\n';
    }
    out << "      Each table satisfies every dependency that holds inside its "
           "component,\n      yet the join holds both full rows: they agree on "
        << set(e.left(i)) << "\n      and differ on " << set(d.missing)
        << ", so the join breaks " << dependency(i) << ".\n";
  }

  Explanation& e;
  std::ostream& out;

 private:
  std::vector<std::string> names;  // by attribute id
  std::vector<char> inDependency;  // by attribute id
};

}  // namespace

bool writeText(Explanation& e, std::span<const int> lines, bool all,
               std::ostream& out) {
  TextWriter text(e, out);
  out << "Components:";
  if (e.componentCount() == 0) out << " none";
  out << '\n';
  for (int j = 0; j < e.componentCount(); ++j) {
    out << "  R" << j + 1 << " (line " << j + 1
        << "): " << text.list(e.attributesOf(j)) << '\n';
  }

  out << "\nDependencies:";
  if (e.dependencyCount() == 0) out << " none";
  out << '\n';
  int lost = 0;
  int firstLost = -1;
  for (int i = 0; i < e.dependencyCount(); ++i) {
    const DependencyExplanation& d = e.explain(i, all);
    out << "  line " << lines[i] << ": " << text.dependency(i) << '\n';
    if (!d.holds) {
      ++lost;
      if (firstLost == -1) firstLost = i;
      text.lost(i, d, all);
      continue;
    }
    if (d.inside != -1) {
      out << "    holds inside R" << d.inside + 1 << '\n';
    } else if (d.neededComponents == 0) {
      out << "    holds: its right side lies in its left side\n";
    } else {
      out << "    holds through "
          << plural(d.neededComponents, "component", "components") << '\n';
    }
    if (d.inside == -1 || all) {
      for (const ExplainedStep& s : d.steps) text.step(s, all, "      ");
    }
  }

  const int total = e.dependencyCount();
  out << "\nSummary: " << total - lost << " of "
      << plural(total, "dependency", "dependencies")
      << (total == 1 ? " holds" : " hold");
  if (lost == 0) {
    out << ", none is lost: preserving.\n";
  } else {
    out << " and " << lost << (lost == 1 ? " is" : " are")
        << " lost, the first on line " << lines[firstLost] << " ("
        << text.dependency(firstLost) << "): not preserving.\n";
  }
  return lost == 0;
}
