/*
 * Turns a finished Design into the explanation's text paragraph and into pieces of its JSON
 * document, and decides nothing about keys or normal forms itself. Attributes arrive as ids and
 * are looked up in the Explanation for their names and their order. In the text, TextDesign writes
 * keys, dependencies and forms through the same ChunkedWriter as its caller, so the pieces come
 * out in call order. The JSON functions write members without the enclosing braces, so the caller
 * must have opened an object and must close it later.
 */
#include "explain/design_output.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "explain/names.h"
#include "explain/wording.h"

namespace {

// Keys and projected dependencies named at most for one relation in the
// text; the rest are counted.
constexpr int kMostKeys = 20;
constexpr int kMostProjected = 20;

// Relies on the enumerators of NormalForm being consecutive and running from the weakest form to
// the strongest. It must not be given bcnf, which the callers treat as the top: they test for it
// first or leave their loop at it.
NormalForm above(NormalForm f) {
  return static_cast<NormalForm>(static_cast<int>(f) + 1);
}

// Attributes in the order of the explanation's universe.
std::vector<int> inUniverseOrder(const Explanation& e,
                                 std::span<const int> attributes) {
  // Sorts a copy, because the stored order still matters: form() passes the keys as stored to
  // std::includes, which needs them ascending by id, not by position.
  std::vector<int> out(attributes.begin(), attributes.end());
  std::sort(out.begin(), out.end(),
            [&](int a, int b) { return e.position(a) < e.position(b); });
  return out;
}

// Holds references to the explanation and the writer, so both must outlive it.
class TextDesign {
 public:
  TextDesign(const Explanation& e, ChunkedWriter& out) : e(e), out(out) {}

  // An empty set is written {} so that a dependency with an empty left side reads "{} -> A" and
  // not " -> A". Otherwise, unlike set(), it adds no braces.
  void list(std::span<const int> attributes) {
    if (attributes.empty()) out << "{}";
    const char* separator = "";
    for (int a : attributes) {
      out << separator << shownName(e.name(a));
      separator = ", ";
    }
  }
  void set(std::span<const int> attributes) {
    out << '{';
    const char* separator = "";
    for (int a : attributes) {
      out << separator << shownName(e.name(a));
      separator = ", ";
    }
    out << '}';
  }
  void dependency(const IdDependency& d) {
    list(d.left);
    out << " -> ";
    list(d.right);
  }

  // "keys what: {A, B}, {C}", the first kMostKeys, and what was not found.
  void keys(const KeySet& k, const char* indent, const char* what) {
    // The singular is used only for one key known to be the only one; with an incomplete search a
    // single key found still gets "keys".
    out << indent << (k.keys.size() == 1 && k.complete ? "key" : "keys") << what
        << ':';
    const int shown = std::min(static_cast<int>(k.keys.size()), kMostKeys);
    // On one line when they fit in 80 columns, else one a line.
    int width = static_cast<int>(std::string_view(indent).size() +
                                 std::string_view(what).size()) +
                6;
    // The 6 stands for "keys", the colon and a space. A key of n names takes 2n more columns, for
    // two braces and n - 1 separators, and 2 for the separator between keys. With a four-space
    // indent, {A, B} and {C} give 4 + 6 + 8 + 5 = 23, two above the real 21, because the last key
    // has no separator after it.
    for (int i = 0; i < shown; ++i) {
      for (int a : k.keys[i]) width += widthOf(shownName(e.name(a))) + 2;
      width += 2;
    }
    const bool oneLine = width <= 80;
    for (int i = 0; i < shown; ++i) {
      if (oneLine) {
        out << (i > 0 ? ", " : " ");
      } else {
        out << '\n' << indent << "  ";
      }
      set(inUniverseOrder(e, k.keys[i]));
    }
    if (shown < static_cast<int>(k.keys.size())) {
      out << (oneLine ? " " : "\n") << (oneLine ? "" : indent)
          << (oneLine ? "" : "  ") << "(not shown: ";
      count(out, static_cast<int>(k.keys.size()) - shown, "more key",
            "more keys");
      out << ')';
    }
    out << '\n';
    if (!k.complete) {
      out << indent << "  not all keys: ";
      count(out, static_cast<int>(k.keys.size()), "key was", "keys were");
      out << " found before the budget ran out; there may be more\n";
    }
  }

  // One relation: its form, its keys and the dependencies that hold in it;
  // label names it, where tells where it comes from.
  void relation(const std::string& label, const std::string& where,
                const ComponentDesign& c) {
    out << "  " << label << where << ": ";
    form(label, c);
    keys(c.keys, "    ", "");
    out << "    dependencies that hold in it:";
    if (c.projected.empty()) out << " none";
    out << '\n';
    const int shown =
        std::min(static_cast<int>(c.projected.size()), kMostProjected);
    for (int i = 0; i < shown; ++i) {
      out << "      ";
      dependency(c.projected[i]);
      out << '\n';
    }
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
  void form(const std::string& label, const ComponentDesign& c) {
    if (c.form) {
      out << normalFormName(*c.form);
      if (*c.form != NormalForm::bcnf) {
        out << ", not " << normalFormName(above(*c.form));
      }
    } else {
      out << "undecided within the budget: at least " << normalFormName(c.atLeast);
      if (c.atMost != NormalForm::bcnf) {
        out << ", not " << normalFormName(above(c.atMost));
      }
      out << "; ";
      std::string open;
      // Lists the forms above atLeast up to atMost, which are the ones still open. From first to
      // bcnf it appends second, third and bcnf, with a comma before the middle one and " and "
      // before the last. A single open form gets no separator.
      for (auto f = above(c.atLeast); f <= c.atMost; f = above(f)) {
        if (!open.empty()) open += f == c.atMost ? " and " : ", ";
        open += normalFormName(f);
        // Leaves before the loop's step would call above() on bcnf.
        if (f == NormalForm::bcnf) break;
      }
      out << open << " not decided";
    }
    out << '\n';
    if (!c.violation) return;
    const IdDependency& v = *c.violation;
    out << "    ";
    dependency(v);
    out << " holds in " << label << " but ";
    list(v.left);
    out << " is not a key of " << label;
    // Only the first attribute on the right is told, so a violation must have a nonempty right
    // side.
    const std::string a = shownName(e.name(v.right[0]));
    // Chosen by atMost and not by form, so that a component whose form is undecided still has its
    // violation explained. This needs atMost to be set for decided components too.
    switch (c.atMost) {
      case NormalForm::third:
        // A violation of BCNF has a prime right side for certain only once third normal form is
        // established. While the form is undecided, whether the attribute is prime is left unsaid.
        if (c.form) out << ",\n    and " << a << " is prime: part of a key";
        break;
      case NormalForm::second:
        out << ",\n    and " << a << " is part of no key";
        break;
      case NormalForm::first: {
        out << ":\n    ";
        list(v.left);
        out << " is a proper part of the key ";
        const std::vector<int> x = sorted(v.left);
        // Names the first key that contains the left side: with the key {A, B} and the violation A
        // -> C, it writes {A, B}. Both ranges must ascend by id for std::includes, hence the
        // sorted copy x. The sentence is complete only if one of the listed keys contains x.
        for (const std::vector<int>& k : c.keys.keys) {
          if (std::includes(k.begin(), k.end(), x.begin(), x.end())) {
            set(inUniverseOrder(e, k));
            break;
          }
        }
        out << ",\n    and " << a << " is part of no key";
        break;
      }
      case NormalForm::bcnf:
        break;
    }
    out << '\n';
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
  out << '[';
  const char* separator = "";
  for (int a : attributes) {
    out << separator << jsonName(e.name(a));
    separator = ", ";
  }
  out << ']';
}

void dependency(const Explanation& e, const IdDependency& d, bool universeOrder,
                ChunkedWriter& out) {
  out << "{\"left\": ";
  // The reordered vector is a temporary that lives until names() returns, so the span made from it
  // stays valid during the call.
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
  // Shares the writer with the direct writes below; a second writer on the same stream could put
  // the pieces out of order.
  TextDesign text(e, out);
  out << "\ndesign: the keys, a minimal cover of the dependencies, and the "
         "normal form of\neach component under the dependencies that hold "
         "in it.\n";
  text.keys(design.keys, "  ", " of all the attributes");
  out << "  minimal cover:";
  if (design.cover.empty()) out << " none";
  out << '\n';
  for (const IdDependency& d : design.cover) {
    out << "    ";
    text.dependency(d);
    out << '\n';
  }
  const int n = static_cast<int>(design.components.size());
  for (int j = 0; j < n; ++j) {
    // Components fill the input's first lines, so component j is both R(j+1) and line j+1. With
    // two of them, the first added one becomes R3, and has no line to name.
    text.relation("R" + std::to_string(j + 1),
                  " (line " + std::to_string(j + 1) + ")",
                  design.components[j]);
  }
  // The added components are numbered on, as in the repaired input.
  for (std::size_t k = 0; k < addedDesigns.size(); ++k) {
    text.relation("R" + std::to_string(n + 1 + static_cast<int>(k)),
                  ", added by the repair", addedDesigns[k]);
  }
}

void writeComponentDesignJson(const Explanation& e, const ComponentDesign& c,
                              ChunkedWriter& out) {
  // Starts with a comma, so the caller must already have written a member of this object, such as
  // its attributes.
  out << ", \"keys\": ";
  keyLists(e, c.keys, out);
  out << ", \"keys_complete\": " << (c.keys.complete ? "true" : "false")
      << ", \"projected\": ";
  dependencies(e, c.projected, true, out);
  out << ", \"projected_complete\": "
      << (c.projectedComplete ? "true" : "false") << ", \"normal_form\": \"";
  // The opening quote of the value is already written, and each branch has to close it. The
  // undecided branch then adds the bounds as an object of their own.
  if (c.form) {
    out << normalFormName(*c.form) << '"';
  } else {
    out << "undecided\", \"normal_form_bounds\": {\"at_least\": \""
        << normalFormName(c.atLeast) << "\", \"at_most\": \"" << normalFormName(c.atMost)
        << "\"}";
  }
  if (c.violation) {
    out << ", \"violation\": ";
    dependency(e, *c.violation, true, out);
  }
}

void writeDesignJson(const Explanation& e, const Design& design,
                     std::ostream& stream) {
  ChunkedWriter out(stream);
  // Begins by ending the line of the member before, so it has to follow one at the top level;
  // explain() calls it right after the repair's JSON.
  out << ",\n\"keys\": ";
  keyLists(e, design.keys, out);
  out << ",\n\"keys_complete\": " << (design.keys.complete ? "true" : "false")
      << ",\n\"cover\": ";
  // The cover's sides keep the order in which they are stored, while keys, projected dependencies
  // and violations are put in the universe's order.
  dependencies(e, design.cover, false, out);
}
