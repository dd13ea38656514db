/*
 * Makes test inputs in two ways. randomCase and sharedZCase build a schema as lists of names,
 * which inputText turns into file text through listText; Draw writes such text directly, malformed
 * lines included. Randomness comes only from the generator that the caller passes in or that Draw
 * holds, so a draw added, dropped or moved changes what the same seed yields from there on.
 */
#include "tests/random_inputs.h"

#include <algorithm>

namespace {

// Now and then a case whose two hub attributes each lie in more than 64
// components of two or three attributes, so that no single component is
// searched for X and Y together, with dependencies among the hubs and a few
// other names, empty left sides included.
Case hubCase(std::mt19937& rng) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  const Names hubs = {"H", "K"};
  const Names pool = {"A", "B", "C", "D", "E", "F", "H", "K"};
  Case c;
  // 130 to 141 components. hubs[j % 2] gives the hubs turns, so even 130 puts each hub in 65 of
  // them, just past 64.
  int components = 130 + below(12);
  for (int j = 0; j < components; ++j) {
    Names component = {hubs[j % 2]};
    int more = 1 + below(2);
    for (int i = 0; i < more; ++i) component.push_back(pool[below(6)]);
    if (below(40) == 0) component.push_back(hubs[(j + 1) % 2]);
    c.components.push_back(component);
  }
  auto names = [&](int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.push_back(pool[below(8)]);
    return out;
  };
  int dependencies = 1 + below(6);
  for (int i = 0; i < dependencies; ++i) {
    if (below(3) == 0) {
      c.dependencies.push_back({{hubs[below(2)]}, {hubs[below(2)]}});
    } else {
      c.dependencies.push_back({names(below(3)), names(1 + below(2))});
    }
  }
  return c;
}

}  // namespace

std::string listText(const Names& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ',';
    text += names[i];
  }
  // {"A", ""} becomes "A,,", and {""} becomes ",", which keeps it apart from the empty list's
  // empty text.
  if (!names.empty() && names.back().empty()) text += ',';
  return text;
}

Case randomCase(std::mt19937& rng) {
  if (std::uniform_int_distribution<int>(0, 15)(rng) == 0) return hubCase(rng);
  Names pool = {"A", "B", "C", "", " ", "d e"};
  std::shuffle(pool.begin(), pool.end(), rng);
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  int attributes = 1 + below(6);
  // Names may repeat within a list; the list reads them once.
  auto names = [&](int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.push_back(pool[below(attributes)]);
    return out;
  };
  Case c;
  int components = below(5);
  for (int j = 0; j < components; ++j) {
    // At least one name, so that no component line comes out empty and ends the block early; even
    // {""} is written as ",".
    c.components.push_back(names(1 + below(attributes)));
  }
  int dependencies = below(8);
  for (int i = 0; i < dependencies; ++i) {
    // i > 0 is tested first because below(0) has no valid range. The list holds i entries by now,
    // so below(i) picks one of them.
    if (i > 0 && below(6) == 0) {
      c.dependencies.push_back(c.dependencies[below(i)]);  // a repeat
    } else {
      c.dependencies.push_back({names(below(4)), names(below(4))});
    }
  }
  return c;
}

Case sharedZCase(std::mt19937& rng) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  auto numbered = [](const char* prefix, int i) {
    return prefix + std::to_string(i);
  };
  Case c;
  const int poolSize = 14 + below(24);
  // K's components cut the pool into parts, each derived from K inside.
  const int parts = 1 + below(3);
  for (int k = 0, from = 0; k < parts; ++k) {
    // Shares what is left evenly among the parts still to come, and the last takes the rest: 14
    // names in 3 parts end at 4, 9 and 14, giving 4, 5 and 5.
    const int to =
        k + 1 == parts ? poolSize : from + (poolSize - from) / (parts - k);
    Names gains;
    for (int i = from; i < to; ++i) gains.push_back(numbered("a", i));
    Names component = {"K"};
    component.insert(component.end(), gains.begin(), gains.end());
    c.components.push_back(component);
    c.dependencies.push_back({{"K"}, gains});
    from = to;
  }
  const bool secondHub = below(3) == 0;
  if (secondHub) {
    const int start = below(poolSize / 2);
    // start is below poolSize / 2, so the run always has at least poolSize / 2 names: with 14
    // names and start 6, end is 13 or 14.
    const int end = std::min(poolSize, start + poolSize / 2 + below(poolSize));
    Names gains;
    for (int i = start; i < end; ++i) gains.push_back(numbered("a", i));
    Names component = {"L"};
    component.insert(component.end(), gains.begin(), gains.end());
    c.components.push_back(component);
    c.dependencies.push_back({{"L"}, gains});
  }
  const int ps = 3 + below(6);
  for (int i = 0; i < ps; ++i) {
    if (below(3) == 0) {
      c.components.push_back({numbered("p", i), numbered("c", i)});
      c.dependencies.push_back({{numbered("p", i)}, {numbered("c", i)}});
    } else {
      c.components.push_back({numbered("p", i)});
    }
  }
  const int lost = 4 + below(12);
  for (int i = 0; i < lost; ++i) {
    const std::string p = numbered("p", below(ps));
    const int kind = below(8);
    Names left = {p};
    // One in eight gets no hub. Kind 1 takes L only if L was made and K otherwise, so no left side
    // names a hub without a component.
    if (kind != 0) left.push_back(kind == 1 && secondHub ? "L" : "K");
    if (below(4) == 0) left.push_back(numbered("p", below(ps)));
    const std::string q = below(6) == 0 ? "q" : numbered("p", below(ps));
    c.dependencies.push_back({left, {q}});
  }
  std::shuffle(c.dependencies.begin(), c.dependencies.end(), rng);
  return c;
}

std::string inputText(const Case& c) {
  std::string text;
  for (const Names& component : c.components) {
    text += listText(component) + "\n";
  }
  text += "\n";
  for (const Fd& d : c.dependencies) {
    text += listText(d.first) + "->" + listText(d.second) + "\n";
  }
  return text;
}

// Joins the items without listText's extra comma for a trailing empty name, so the text may read
// back as fewer items than were drawn: "A" and "" give "A,".
std::string Draw::list() {
  static const char* const kNames[] = {"A", "B", "C", "a", " A", "", "D E"};
  std::string text;
  int count = below(4);
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += kNames[below(7)];
  }
  if (below(8) == 0) text += ',';
  return text;
}

std::string Draw::lineEnd() { return below(4) == 0 ? "\r\n" : "\n"; }

std::string Draw::input() {
  std::string text;
  int components = below(5);
  for (int j = 0; j < components; ++j) {
    std::string line = list();
    // An empty line here would end the component block early.
    if (line.empty()) line.push_back('A');
    text += line + lineEnd();
  }
  text += lineEnd();
  std::vector<std::string> lines;
  int dependencies = below(7);
  for (int i = 0; i < dependencies; ++i) {
    std::string line;
    switch (below(10)) {
      case 0:
        line = list();  // no arrow
        break;
      case 1:
        line = list() + "->" + list() + "->" + list();
        break;
      case 2:
        // With no earlier line to repeat, control falls through to an ordinary dependency. A
        // repeated line may itself be malformed.
        if (!lines.empty()) {
          line = lines[below(static_cast<int>(lines.size()))];
          break;
        }
        [[fallthrough]];
      default:
        line = list() + "->" + list();
    }
    lines.push_back(line);
    text += line + lineEnd();
    if (below(5) == 0) text += lineEnd();
  }
  // Takes off one byte, so a final CR LF leaves its CR behind.
  if (below(6) == 0 && !text.empty()) text.pop_back();
  if (below(12) == 0)
    text.insert(text.begin() + below(static_cast<int>(text.size()) + 1),
                '\x1A');
  return text;
}
