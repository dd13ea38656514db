#include "analysis/preserve.h"

#include <bit>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/attribute_ids.h"
#include "analysis/closure_engine.h"
#include "analysis/dependency_index.h"
#include "analysis/marks.h"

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
  // A dependency with X and Y inside one component holds at once; the
  // components are searched for one when an attribute of X or Y lies in at
  // most this many.
  static constexpr std::size_t kMostCandidates = 64;

  std::span<const int> attributesOf(int j) const {
    return {componentAttributes.data() + componentStart[j],
            componentAttributes.data() + componentStart[j + 1]};
  }

  void enterZ(int a);
  void gain(int a);
  bool insideOneComponent(std::span<const int> x, std::span<const int> y);
  void extendBy(int j);

  AttributeIds ids;
  DependencyIndex index;

  // Component j holds componentAttributes[componentStart[j] ..
  // componentStart[j+1]).
  std::vector<int> componentAttributes;
  std::vector<int> componentStart;
  Adjacency componentsOf;  // attribute to the components that hold it

  // What every cut closure gives: the closure of the empty set, as far as
  // it reaches into the components.
  std::vector<int> alwaysDerived;

  ClosureEngine engine;

  // The test of the current dependency: Z, Y, and the number of attributes
  // of Y not yet in Z; the components waiting to be taken up, and the one
  // being taken up, which its own gains do not queue again.
  Marks inZ;
  Marks inY;
  int missingY = 0;
  Marks queued;
  std::vector<int> queue;
  int current = -1;
  Marks wanted;  // X and Y, for insideOneComponent

  // The component being extended: its attributes, each at its position.
  Marks local;
  std::vector<int> localPosition;
  std::vector<int> start;  // the attributes of Z in it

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
  componentsOf = Adjacency(n, [&](auto&& emit) {
    for (int j = 0; j < d.getSize(); ++j) {
      for (int a : attributesOf(j)) emit(a, j);
    }
  });

  engine = ClosureEngine(index, n);
  engine.close({}, [&](int a) {
    if (!componentsOf[a].empty()) alwaysDerived.push_back(a);
    return true;
  });

  inZ = Marks(n);
  inY = Marks(n);
  wanted = Marks(n);
  local = Marks(n);
  localPosition.assign(n, 0);
  queued = Marks(d.getSize());
}

// Puts a into Z, which must not hold it yet.
void PreservationTest::enterZ(int a) {
  inZ.set(a);
  if (inY.has(a)) --missingY;
}

// Puts a into Z and queues the other components that hold it.
void PreservationTest::gain(int a) {
  enterZ(a);
  for (int j : componentsOf[a]) {
    if (j != current && queued.add(j)) queue.push_back(j);
  }
}

bool PreservationTest::insideOneComponent(std::span<const int> x,
                                          std::span<const int> y) {
  // Mark X and Y, then count how many of them each component of the
  // attribute that lies in the fewest components holds.
  wanted.clear();
  int rarest = -1;
  int count = 0;
  for (std::span<const int> side : {x, y}) {
    for (int a : side) {
      if (!wanted.add(a)) continue;
      ++count;
      if (rarest == -1 ||
          componentsOf[a].size() < componentsOf[rarest].size()) {
        rarest = a;
      }
    }
  }
  if (rarest == -1 || componentsOf[rarest].size() > kMostCandidates) {
    return false;
  }
  for (int j : componentsOf[rarest]) {
    int held = 0;
    for (int a : attributesOf(j)) held += wanted.has(a);
    if (held == count) return true;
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
    if (inZ.has(r[p])) {
      start.push_back(r[p]);
      if (small) from |= std::uint64_t{1} << p;
    } else {
      ++missing;
    }
  }
  if (missing == 0) return;

  current = j;
  const Key key{from, j};
  auto found = small ? remembered.find(key) : remembered.end();
  if (found != remembered.end()) {
    for (std::uint64_t more = found->second & ~from; more != 0;
         more &= more - 1) {
      gain(r[std::countr_zero(more)]);
    }
    current = -1;
    return;
  }

  local.clear();
  for (int p = 0; p < size; ++p) {
    local.set(r[p]);
    localPosition[r[p]] = p;
  }
  std::uint64_t derived = 0;
  bool ranOut = engine.close(start, [&](int a) {
    if (!local.has(a)) return true;  // outside R: cut away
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
  inZ.clear();
  inY.clear();
  queued.clear();
  queue.clear();
  missingY = 0;
  for (int b : y) {
    inY.set(b);
    ++missingY;
  }
  for (int a : x) enterZ(a);
  for (int a : alwaysDerived) {
    if (!inZ.has(a)) enterZ(a);
  }
  if (missingY == 0) return true;
  // Z only ever gains attributes of components.
  for (int b : y) {
    if (!inZ.has(b) && componentsOf[b].empty()) return false;
  }
  if (insideOneComponent(x, y)) return true;

  for (std::span<const int> from : {x, std::span<const int>(alwaysDerived)}) {
    for (int a : from) {
      for (int j : componentsOf[a]) {
        if (queued.add(j)) queue.push_back(j);
      }
    }
  }
  for (std::size_t next = 0; next < queue.size() && missingY > 0; ++next) {
    int j = queue[next];
    queued.unset(j);  // a later gain in j queues it again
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
