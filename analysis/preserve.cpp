#include "analysis/preserve.h"

#include <bit>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/attribute_ids.h"
#include "analysis/closure_engine.h"
#include "analysis/dependency_index.h"

namespace {

// Decides, one dependency X -> Y of F at a time, whether Y lies in the
// closure of X under the projections of F onto the components. Z starts as
// X and grows by closures under the whole of F, cut to one component at a
// time, until it holds Y or no component can add to it. A component is
// taken up again only when Z has gained one of its attributes since, cut
// closures of small components are remembered across dependencies, and the
// test of a dependency ends as soon as Z holds its right side.
class PreservationTest {
 public:
  PreservationTest(const Decomposition& d, const Set<Dependency>& f);

  // Whether dependency i of F follows from the projections.
  bool holds(int i);

 private:
  // Components of at most this many attributes have their cut closures
  // remembered, as bit masks over the component's positions.
  static constexpr int kMaskBits = 64;
  // Cut closures remembered at most, to bound the memory they take.
  static constexpr std::size_t kMostRemembered = 1 << 16;
  // A dependency with X and Y inside one component holds at once; its
  // components are searched when an attribute of it lies in at most this
  // many.
  static constexpr std::size_t kMostCandidates = 64;

  std::span<const int> attributesOf(int j) const {
    return {componentAttributes.data() + componentStart[j],
            componentAttributes.data() + componentStart[j + 1]};
  }
  std::span<const int> componentsOf(int a) const {
    return {attributeComponents.data() + attributeStart[a],
            attributeComponents.data() + attributeStart[a + 1]};
  }
  bool inZ(int a) const { return zAt[a] == round; }

  void newRound();
  void enterZ(int a);
  void queueComponentsOf(int a);
  bool insideOneComponent(std::span<const int> x, std::span<const int> y);
  void extendBy(int j);

  AttributeIds ids;
  DependencyIndex index;

  // Component j holds componentAttributes[componentStart[j] ..
  // componentStart[j+1]); attribute a lies in the components
  // attributeComponents[attributeStart[a] .. attributeStart[a+1]).
  std::vector<int> componentAttributes;
  std::vector<int> componentStart;
  std::vector<int> attributeComponents;
  std::vector<int> attributeStart;

  // What every cut closure gives: the closure of the empty set, as far as
  // it reaches into the components.
  std::vector<int> alwaysDerived;

  ClosureEngine engine;

  // The test of the current dependency, its round: a is in Z when zAt[a]
  // equals round, and in Y when yAt[a] does; missingY counts the attributes
  // of Y not yet in Z. Component j waits in queue when queuedAt[j] equals
  // round; current is the component being extended, which its own gains do
  // not queue again.
  std::uint32_t round = 0;
  std::vector<std::uint32_t> zAt;
  std::vector<std::uint32_t> yAt;
  int missingY = 0;
  std::vector<std::uint32_t> queuedAt;
  std::vector<int> queue;
  std::vector<std::uint32_t> wantedAt;  // X and Y, for insideOneComponent
  int current = -1;

  // Positions inside the component being extended: a is its attribute at
  // position localPosition[a] when localAt[a] equals localRound.
  std::uint32_t localRound = 0;
  std::vector<std::uint32_t> localAt;
  std::vector<int> localPosition;
  std::vector<int> start;

  // Cut closures of small components, keyed by component and the mask of
  // the attributes the closure started from.
  struct Key {
    std::uint64_t from;
    int component;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return (k.from * 0x9E3779B97F4A7C15ull) ^
             static_cast<unsigned>(k.component);
    }
  };
  std::unordered_map<Key, std::uint64_t, KeyHash> remembered;
};

PreservationTest::PreservationTest(const Decomposition& d,
                                   const Set<Dependency>& f)
    : index(f, ids), engine(index, 0) {
  componentStart.push_back(0);
  for (int j = 0; j < d.getSize(); ++j) {
    for (int a : ids.intern(d[j])) componentAttributes.push_back(a);
    componentStart.push_back(static_cast<int>(componentAttributes.size()));
  }
  const int n = ids.size();
  attributeStart.assign(n + 1, 0);
  for (int a : componentAttributes) ++attributeStart[a + 1];
  for (int a = 0; a < n; ++a) attributeStart[a + 1] += attributeStart[a];
  attributeComponents.resize(componentAttributes.size());
  std::vector<int> fill(attributeStart.begin(), attributeStart.end() - 1);
  for (int j = 0; j < d.getSize(); ++j) {
    for (int a : attributesOf(j)) attributeComponents[fill[a]++] = j;
  }

  engine = ClosureEngine(index, n);
  engine.close({}, [&](int a) {
    if (!componentsOf(a).empty()) alwaysDerived.push_back(a);
    return true;
  });

  zAt.assign(n, 0);
  yAt.assign(n, 0);
  wantedAt.assign(n, 0);
  localAt.assign(n, 0);
  localPosition.assign(n, 0);
  queuedAt.assign(d.getSize(), 0);
}

void PreservationTest::newRound() {
  if (++round == 0) {
    std::fill(zAt.begin(), zAt.end(), 0);
    std::fill(yAt.begin(), yAt.end(), 0);
    std::fill(wantedAt.begin(), wantedAt.end(), 0);
    std::fill(queuedAt.begin(), queuedAt.end(), 0);
    round = 1;
  }
  queue.clear();
  missingY = 0;
}

// Puts a into Z, which must not hold it yet.
void PreservationTest::enterZ(int a) {
  zAt[a] = round;
  if (yAt[a] == round) --missingY;
}

void PreservationTest::queueComponentsOf(int a) {
  for (int j : componentsOf(a)) {
    if (j != current && queuedAt[j] != round) {
      queuedAt[j] = round;
      queue.push_back(j);
    }
  }
}

bool PreservationTest::insideOneComponent(std::span<const int> x,
                                          std::span<const int> y) {
  // Mark X and Y, then count how many of them each component of the
  // attribute that lies in the fewest components holds.
  int rarest = -1;
  int wanted = 0;
  for (std::span<const int> side : {x, y}) {
    for (int a : side) {
      if (wantedAt[a] == round) continue;
      wantedAt[a] = round;
      ++wanted;
      if (rarest == -1 ||
          componentsOf(a).size() < componentsOf(rarest).size()) {
        rarest = a;
      }
    }
  }
  if (rarest == -1 || componentsOf(rarest).size() > kMostCandidates) {
    return false;
  }
  for (int j : componentsOf(rarest)) {
    int held = 0;
    for (int a : attributesOf(j)) held += wantedAt[a] == round;
    if (held == wanted) return true;
  }
  return false;
}

// Z := Z + (closure of (Z % R) under F) % R, for the component R numbered j.
void PreservationTest::extendBy(int j) {
  std::span<const int> r = attributesOf(j);
  const int size = static_cast<int>(r.size());
  const bool small = size <= kMaskBits;
  std::uint64_t from = 0;
  int missing = 0;  // attributes of R not in Z
  start.clear();
  for (int p = 0; p < size; ++p) {
    if (inZ(r[p])) {
      start.push_back(r[p]);
      if (small) from |= std::uint64_t{1} << p;
    } else {
      ++missing;
    }
  }
  if (missing == 0) return;

  current = j;
  auto gain = [&](int a) {
    enterZ(a);
    queueComponentsOf(a);
  };
  Key key{from, j};
  if (small) {
    auto found = remembered.find(key);
    if (found != remembered.end()) {
      for (std::uint64_t more = found->second & ~from; more != 0;
           more &= more - 1) {
        gain(r[std::countr_zero(more)]);
      }
      current = -1;
      return;
    }
  }

  if (++localRound == 0) {
    std::fill(localAt.begin(), localAt.end(), 0);
    localRound = 1;
  }
  for (int p = 0; p < size; ++p) {
    localAt[r[p]] = localRound;
    localPosition[r[p]] = p;
  }
  std::uint64_t derived = 0;
  bool ranOut = engine.close(start, [&](int a) {
    if (localAt[a] != localRound) return true;  // outside R: cut away
    if (small) derived |= std::uint64_t{1} << localPosition[a];
    gain(a);
    return --missing > 0 && missingY > 0;
  });
  // A closure stopped because Y was reached may have left part of R out;
  // only a whole cut closure is remembered.
  if (small && (ranOut || missing == 0) &&
      remembered.size() < kMostRemembered) {
    remembered.emplace(key, from | derived);
  }
  current = -1;
}

bool PreservationTest::holds(int i) {
  std::span<const int> x = index.left(i);
  std::span<const int> y = index.right(i);
  newRound();
  for (int b : y) {
    yAt[b] = round;
    ++missingY;
  }
  for (int a : x) enterZ(a);
  for (int a : alwaysDerived) {
    if (!inZ(a)) enterZ(a);
  }
  if (missingY == 0) return true;
  // Z only ever gains attributes of components.
  for (int b : y) {
    if (!inZ(b) && componentsOf(b).empty()) return false;
  }
  if (insideOneComponent(x, y)) return true;

  for (int a : x) queueComponentsOf(a);
  for (int a : alwaysDerived) queueComponentsOf(a);
  for (std::size_t next = 0; next < queue.size() && missingY > 0; ++next) {
    int j = queue[next];
    queuedAt[j] = 0;  // a later gain in j queues it again
    extendBy(j);
  }
  return missingY == 0;
}

}  // namespace

bool preserve(const Decomposition& d, const Set<Dependency>& f) {
  if (f.getSize() > 0) {
    PreservationTest test(d, f);
    for (int i = 0; i < f.getSize(); ++i) {
      if (!test.holds(i)) return false;
    }
  }
  std::cout << "ejj" << std::flush;
  return true;
}
