#include "explain/design_output.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "explain/names.h"
#include "explain/prose.h"
#include "explain/wording.h"

namespace {

// Keys and projected dependencies named at most for one relation in the
// text; the rest are counted.
constexpr int kMostKeys = 20;
constexpr int kMostProjected = 20;
// Of the minimal cover, the text names this many dependencies at most.
constexpr int kMostCover = 50;

NormalForm above(NormalForm f) {
  return static_cast<NormalForm>(static_cast<int>(f) + 1);
}

// Attributes in the order of the explanation's universe.
std::vector<int> inUniverseOrder(const Explanation& e,
                                 std::span<const int> attributes) {
  std::vector<int> out(attributes.begin(), attributes.end());
  std::sort(out.begin(), out.end(),
            [&](int a, int b) { return e.position(a) < e.position(b); });
  return out;
}

class TextDesign {
 public:
  TextDesign(const Explanation& e, ChunkedWriter& out) : e(e), out(out) {}

  void list(Paragraph& p, std::span<const int> attributes) {
    if (attributes.empty()) p << "{}";
    const char* separator = "";
    for (int a : attributes) {
      p << separator;
      p.name(shownName(e.name(a)));
      separator = ", ";
    }
  }
  void set(Paragraph& p, std::span<const int> attributes) {
    if (attributes.empty()) {
      p.name("{}");
      return;
    }
    p.name("{");
    list(p, attributes);
    p.name("}");
  }
  void dependency(Paragraph& p, const IdDependency& d) {
    list(p, d.left);
    p << " -> ";
    list(p, d.right);
  }
  void dependency(const std::string& indent, const IdDependency& d) {
    Paragraph p(out, indent, indent + "    ");
    dependency(p, d);
  }

  // "keys what: {A, B}, {C}", the first kMostKeys, and what was not found.
  void keys(const KeySet& k, const std::string& indent, const char* what) {
    {
      Paragraph p(out, indent, indent + "  ");
      p << (k.keys.size() == 1 && k.complete ? "key" : "keys") << what << ":";
      const int shown = std::min(static_cast<int>(k.keys.size()), kMostKeys);
      for (int i = 0; i < shown; ++i) {
        p << (i > 0 ? ", " : " ");
        set(p, inUniverseOrder(e, k.keys[i]));
      }
      if (shown < static_cast<int>(k.keys.size())) {
        const int more = static_cast<int>(k.keys.size()) - shown;
        p << " (not shown: " << more
          << (more == 1 ? " more key)" : " more keys)");
      }
    }
    if (!k.complete) {
      Paragraph p(out, indent + "  ", indent + "  ");
      const int found = static_cast<int>(k.keys.size());
      p << "not all keys: " << found << (found == 1 ? " key was" : " keys were")
        << " found before the budget ran out; there may be more";
    }
  }

  // One relation: its form, its keys and the dependencies that hold in it;
  // label names it, where tells where it comes from.
  void relation(const std::string& label, const std::string& where,
                const ComponentDesign& c) {
    form(label, where, c);
    keys(c.keys, "    ", "");
    out << "    dependencies that hold in it:";
    if (c.projected.empty()) out << " none";
    out << '\n';
    const int shown =
        std::min(static_cast<int>(c.projected.size()), kMostProjected);
    for (int i = 0; i < shown; ++i) dependency("      ", c.projected[i]);
    if (shown < static_cast<int>(c.projected.size())) {
      out << "      (not shown: ";
      count(out, static_cast<int>(c.projected.size()) - shown, "more", "more");
      out << ")\n";
    }
    if (!c.projectedComplete) {
      out << "      not all: the budget ran out before every dependency that "
             "holds in it\n      was found; there may be more\n";
    }
  }

 private:
  // The normal form and, below BCNF, what breaks the next one, in words.
  void form(const std::string& label, const std::string& where,
            const ComponentDesign& c) {
    {
      Paragraph p(out, "  ", "    ");
      p << label << where << ": ";
      if (c.form) {
        p << normalFormName(*c.form);
        if (*c.form != NormalForm::bcnf) {
          p << ", not " << normalFormName(above(*c.form));
        }
      } else {
        p << "undecided within the budget: at least "
          << normalFormName(c.atLeast);
        if (c.atMost != NormalForm::bcnf) {
          p << ", not " << normalFormName(above(c.atMost));
        }
        p << "; ";
        std::string open;
        for (auto f = above(c.atLeast); f <= c.atMost; f = above(f)) {
          if (!open.empty()) open += f == c.atMost ? " and " : ", ";
          open += normalFormName(f);
          if (f == NormalForm::bcnf) break;
        }
        p << open << " not decided";
      }
    }
    if (!c.violation) return;
    const IdDependency& v = *c.violation;
    Paragraph p(out, "    ", "    ");
    dependency(p, v);
    p << " holds in " << label << " but ";
    list(p, v.left);
    p << " is not a key of " << label;
    const std::string a = shownName(e.name(v.right[0]));
    switch (c.atMost) {
      case NormalForm::third:
        if (c.form) {
          p << ", and ";
          p.name(a);
          p << " is prime: part of a key";
        }
        break;
      case NormalForm::second:
        p << ", and ";
        p.name(a);
        p << " is part of no key";
        break;
      case NormalForm::first: {
        p << ": ";
        list(p, v.left);
        p << " is a proper part of the key ";
        const std::vector<int> x = sorted(v.left);
        for (const std::vector<int>& k : c.keys.keys) {
          if (std::includes(k.begin(), k.end(), x.begin(), x.end())) {
            set(p, inUniverseOrder(e, k));
            break;
          }
        }
        p << ", and ";
        p.name(a);
        p << " is part of no key";
        break;
      }
      case NormalForm::bcnf:
        break;
    }
  }

  static std::vector<int> sorted(std::vector<int> x) {
    std::sort(x.begin(), x.end());
    return x;
  }

  const Explanation& e;
  ChunkedWriter& out;
};

// JSON lists of names, each set in the universe's order or as it stands.
void names(const Explanation& e, std::span<const int> attributes,
           ChunkedWriter& out) {
  writeJsonNames(out, attributes, [&](int a) { return e.name(a); });
}

void dependency(const Explanation& e, const IdDependency& d, bool universeOrder,
                ChunkedWriter& out) {
  out << "{\"left\": ";
  names(e, universeOrder ? inUniverseOrder(e, d.left) : d.left, out);
  out << ", \"right\": ";
  names(e, universeOrder ? inUniverseOrder(e, d.right) : d.right, out);
  out << '}';
}

void dependencies(const Explanation& e, std::span<const IdDependency> f,
                  bool universeOrder, ChunkedWriter& out) {
  out << '[';
  const char* separator = "";
  for (const IdDependency& d : f) {
    out << separator;
    dependency(e, d, universeOrder, out);
    separator = ", ";
  }
  out << ']';
}

void keyLists(const Explanation& e, const KeySet& k, ChunkedWriter& out) {
  out << '[';
  const char* separator = "";
  for (const std::vector<int>& key : k.keys) {
    out << separator;
    names(e, inUniverseOrder(e, key), out);
    separator = ", ";
  }
  out << ']';
}

}  // namespace

void writeDesignText(const Explanation& e, const Design& design,
                     std::span<const ComponentDesign> addedDesigns,
                     std::ostream& stream) {
  ChunkedWriter out(stream);
  TextDesign text(e, out);
  out << "\ndesign: the keys, a minimal cover of the dependencies, and the "
         "normal form of\neach component under the dependencies that hold "
         "in it.\n";
  text.keys(design.keys, "  ", " of all the attributes");
  out << "  minimal cover:";
  if (design.cover.empty()) out << " none";
  out << '\n';
  const int covered =
      std::min(static_cast<int>(design.cover.size()), kMostCover);
  for (int i = 0; i < covered; ++i) text.dependency("    ", design.cover[i]);
  if (covered < static_cast<int>(design.cover.size())) {
    out << "    (not shown: ";
    count(out, static_cast<int>(design.cover.size()) - covered, "more", "more");
    out << "; --json lists them)\n";
  }
  const int n = static_cast<int>(design.components.size());
  for (int j = 0; j < n; ++j) {
    std::string label = "R";
    label += std::to_string(j + 1);
    std::string where = " (line ";
    where.append(std::to_string(j + 1)).append(")");
    text.relation(label, where, design.components[j]);
  }
  // The added components are numbered on, as in the repaired input.
  for (std::size_t k = 0; k < addedDesigns.size(); ++k) {
    std::string label = "R";
    label += std::to_string(n + 1 + static_cast<int>(k));
    text.relation(label, ", added by the repair", addedDesigns[k]);
  }
}

void writeComponentDesignJson(const Explanation& e, const ComponentDesign& c,
                              ChunkedWriter& out) {
  out << ", \"keys\": ";
  keyLists(e, c.keys, out);
  out << ", \"keys_complete\": " << (c.keys.complete ? "true" : "false")
      << ", \"projected\": ";
  dependencies(e, c.projected, true, out);
  out << ", \"projected_complete\": "
      << (c.projectedComplete ? "true" : "false") << ", \"normal_form\": \"";
  if (c.form) {
    out << normalFormName(*c.form) << '"';
  } else {
    out << "undecided\", \"normal_form_bounds\": {\"at_least\": \""
        << normalFormName(c.atLeast) << "\", \"at_most\": \""
        << normalFormName(c.atMost) << "\"}";
  }
  if (c.violation) {
    out << ", \"violation\": ";
    dependency(e, *c.violation, true, out);
  }
}

void writeDesignJson(const Explanation& e, const Design& design,
                     std::ostream& stream) {
  ChunkedWriter out(stream);
  out << ",\n\"keys\": ";
  keyLists(e, design.keys, out);
  out << ",\n\"keys_complete\": " << (design.keys.complete ? "true" : "false")
      << ",\n\"cover\": ";
  dependencies(e, design.cover, false, out);
}
