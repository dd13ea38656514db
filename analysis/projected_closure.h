#ifndef FDPRESERVE_ANALYSIS_PROJECTED_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_PROJECTED_CLOSURE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/attribute_ranks.h"
#include "analysis/closure_engine.h"
#include "analysis/closure_trace.h"
#include "analysis/components.h"
#include "analysis/cut_closure_memo.h"
#include "analysis/dependency_index.h"
#include "analysis/large_closure_memo.h"
#include "analysis/lazy_counts.h"
#include "analysis/marks.h"
#include "analysis/preservation_options.h"
#include "analysis/single_closures.h"
#include "model/flat_table.h"
#include "model/hash.h"
#include "model/input.h"
#include "model/name_table.h"

// Decides, one dependency X -> Y of F at a time, whether Y lies in the
// closure of X under the projections of F onto the components. Z starts as
// X and grows by closures under the whole of F, cut to one component at a
// time, until it holds Y or no component can add to it. A component is
// taken up again only when Z has gained one of its attributes since, cut
// closures of small components are remembered across dependencies, and the
// test of a dependency ends as soon as Z holds its right side.
//
// Dependency i is dependency i of the input, component j its component j.
// The input must outlive the test, which keeps references into it.
// options sets when the shortcuts are taken; the tables are hashed with the
// input's key. The answers are the same whatever either says.
class ProjectedClosure {
 public:
  explicit ProjectedClosure(const Input& input,
                            const PreservationOptions& options = {});

  // The same over components, the components read of input with those that
  // their owner adds; it must outlive the closure, which takes up every
  // change to it in the tests that follow.
  ProjectedClosure(const Input& input, const Components& components,
                   const PreservationOptions& options = {});

  // The test points into its own index: a copy would dangle.
  ProjectedClosure(const ProjectedClosure&) = delete;
  ProjectedClosure& operator=(const ProjectedClosure&) = delete;

  // Whether dependency i of F follows from the projections. A test from
  // one attribute that holds remembers its Z, which lies in that
  // attribute's closure under the projections: a later test whose Z meets
  // the attribute holds at once when the Z remembered holds the rest of its
  // Y.
  bool holds(int i);

  // The same test, given up after extensions cut closures (none given up
  // when negative): 1 when it holds, 0 when it is lost, -1 when it was
  // given up. A run over many dependencies first tests each within
  // kFirstPassExtensions, so that one lost near the top is found soon,
  // then those given up in orderForTests's order.
  static constexpr long kFirstPassExtensions = 64;
  int holdsWithin(int i, long extensions);

  // Tests every dependency i of F that wanted(i) asks for, so: within
  // kFirstPassExtensions in input order, then the rest in orderForTests's
  // order, telling answer(i, holds) of each, until answer returns false.
  template <typename Wanted, typename Answer>
  void testEach(Wanted&& wanted, Answer&& answer);

  // Puts dependencies, positions in F, in an order in which those tests
  // help one another: the ones with one attribute on the left, that
  // attribute ranked downstream first, then the others in their order. On
  // a chain, each test from a_i then stops once Z meets a_i+1.
  void orderForTests(std::vector<int>& dependencies);

  // The same answer, and fills trace with what the test did. A dependency
  // that is lost is followed to the end, so that the trace's Z is closed:
  // no component can add to it.
  bool holds(int i, ClosureTrace& trace);

  // The same traced test, in another order: an added component is taken up
  // first once Z holds the part it was added with as determining, and then
  // whole; the other added components only when no other component waits.
  // The same answer, in fewer steps where added components mend the
  // dependency.
  bool holdsQuickly(int i, ClosureTrace& trace);

  // The same answer, for a caller that needs of a lost dependency's trace
  // only which attributes of Y its Z holds: a lost one may stop at once,
  // its Z then not closed, when no attribute of Y outside Z can be gained
  // in any component, since every derivation of it needs an attribute that
  // nothing derives and that Z or every component holding it lacks. When
  // an attribute of Y lies in no included component and X and what follows
  // from nothing hold the rest of it, the test stops after X and the part
  // of Y that follows from nothing, in O(|X| + |Y|), without taking in the
  // rest of what follows from nothing.
  bool holdsQuicklyOrStops(int i, ClosureTrace& trace);

  // The closure of x (attribute ids of the test, none twice) under the
  // projections, traced in the quick test's order: Z followed until no
  // component can add to it, as in the quick test of a lost dependency.
  void closeQuickly(std::span<const int> x, ClosureTrace& trace);

  // The quick test of x -> y, as derivesQuickly's, that also ends once Z
  // holds meet (none when -1): whether Z holds y at the end. When it does
  // not, Z holds meet or is closed. As in derives, X and Y in one component
  // read count as derived, which takes F to imply X -> Y.
  bool derivesQuicklyOrMeets(std::span<const int> x, std::span<const int> y,
                             int meet, ClosureTrace& trace);

  // The attribute that nothing derives and that every derivation of b
  // needs, when no included component holding b holds it, so that no cut
  // closure gains b whatever Z is; otherwise -1. Costs a look at every
  // component holding b the first time, until the components change.
  int neverGainedFor(int b);

  // The same quick test for any X -> Y in attribute ids of the test, as
  // derives.
  bool derivesQuickly(std::span<const int> x, std::span<const int> y,
                      ClosureTrace& trace);

  // Whether a quick test of X -> Y (attribute ids of the test, neither
  // naming one twice) would hold at once, before any component is taken
  // up: Y lies in X and what follows from nothing in the components, and
  // no added component watches what enters Z on the way. Its trace would
  // then be X, then the rest of what follows from nothing, and no step.
  // O(|X| + |Y|).
  bool derivesFromNothing(std::span<const int> x, std::span<const int> y);

  // Whether the closure of the empty set under F holds attribute a.
  bool followsFromNothing(int a) const { return nothingAt[a] != -1; }

  // The same traced test for any X -> Y in attribute ids of the test:
  // whether the components derive y from x. Neither may name an attribute
  // twice.
  bool derives(std::span<const int> x, std::span<const int> y,
               ClosureTrace& trace);

  // The names of the input, and its dependencies as the test indexes them.
  const NameTable& names() const { return input->names(); }
  int attributeCount() const { return nameCount; }

  // Whether the closure under F of attribute a holds b, from the closures
  // of single attributes that the test keeps, made when first needed; -1
  // when they would take more memory than the options allow.
  int singleClosureHolds(int a, int b);

  // The key of the test's tables, for the tables of those that use it.
  HashKey hashKey() const { return key; }
  const DependencyIndex& dependencies() const { return index; }

  // The components the closure works with: their number, the attributes
  // of component j in its order, the components read that hold attribute
  // a, in input order, and whether component j takes part.
  int componentCount() const { return set->count(); }
  std::span<const int> attributesOf(int j) const {
    return set->attributesOf(j);
  }
  std::span<const int> componentsHolding(int a) const {
    return set->readHolding(a);
  }
  bool isIncluded(int j) const { return set->isIncluded(j); }

 private:
  // Components of at most this many attributes have their cut closures
  // remembered, as bit masks over the component's positions.
  static constexpr int kMaskBits = 64;

  // The thresholds and budgets of the shortcuts, and whether every one is
  // taken from the first closure on or none at all.
  const PreservationOptions options;
  bool shortcutsForced() const {
    return options.shortcuts == PreservationOptions::Shortcuts::always;
  }
  bool shortcutsOff() const {
    return options.shortcuts == PreservationOptions::Shortcuts::never;
  }

  // The test itself; with kTraced it also fills *trace, and without it
  // costs nothing more than the plain test.
  template <bool kTraced>
  bool test(std::span<const int> x, std::span<const int> y,
            ClosureTrace* trace);
  template <bool kTraced>
  void enterZ(int a, ClosureTrace* trace);
  template <bool kTraced>
  void gain(int a, ClosureTrace* trace);
  void queueDetermined(int a);
  void queueHolders(int a);
  template <bool kTraced>
  ClosureTrace::Opened openStep(int j, ClosureTrace* trace);
  template <bool kTraced>
  void closeStep(int j, ClosureTrace::Opened opened, ClosureTrace* trace);
  template <bool kTraced>
  void extendBy(int j, ClosureTrace* trace);
  template <bool kTraced>
  void extendByLarge(int j, ClosureTrace* trace);
  void cutZTo(int j);
  void rememberHeld(int a);
  bool heldAt(int a);
  std::uint64_t coveredBySingles(std::span<const int> r, std::uint64_t from,
                                 int lowest);

  // The closures of single attributes, made when first needed, and those of
  // the attributes of one start. makeSingles groups the attributes the
  // first time, and says whether the closures fit in the memory allowed.
  std::unique_ptr<SingleClosures> singles;
  bool singlesTooLarge = false;
  bool makeSingles();
  std::vector<const std::uint64_t*> startClosures;
  ProjectedClosure(const Input& input, std::unique_ptr<Components> own,
                   const Components* given, const PreservationOptions& options);
  void sync();
  int insideOneComponent(std::span<const int> x, std::span<const int> y) const;
  void rankAttributes();
  bool heldBySome(int a) const {
    return !set->readHolding(a).empty() || !set->addedHolding(a).empty();
  }
  void findAlwaysDerived();

  const Input* input;  // not owned
  int nameCount;       // names numbered when the test was made
  HashKey key;
  DependencyIndex index;

  // The components, owned here or by whoever adds to them; how many of
  // them, and which change of them, the per-component state below knows.
  std::unique_ptr<Components> own;
  const Components* set;
  int known = 0;
  std::uint64_t seenVersion = 0;

  // What every cut closure gives: the closure of the empty set, as far as
  // it reaches into the included components.
  std::vector<int> alwaysDerived;
  std::vector<int> nothingCloses;  // the whole closure of the empty set
  std::vector<int> nothingAt;      // by attribute: its place there, or -1
  // The components' losses and gains of held attributes that alwaysDerived
  // has taken up, so that a gain later than every attribute in it is added
  // at the end, without a look at the whole closure of the empty set.
  std::uint64_t seenHeldLosses = 0;
  std::size_t seenHeldGains = 0;
  void catchUpAlwaysDerived();
  bool neverHeldEnds(std::span<const int> y) const;

  // Attributes on the right side of some dependency: no closure gains any
  // other. Per component, how many of its attributes are such.
  std::vector<char> derivable;
  std::vector<int> derivableIn;

  // For each attribute, one that nothing derives and that every dependency
  // deriving it needs, or -1; and whether the cut closure of Z in
  // component j may still gain attribute a by that: when it needs none, or
  // the one it needs lies in Z and in the component.
  std::vector<int> rootNeeded;
  void findRootsNeeded();
  // By attribute: neverGainedFor's answer, or kUnknownRoot, for the
  // components of version neverGainedVersion.
  static constexpr int kUnknownRoot = -2;
  std::vector<int> neverGained;
  std::uint64_t neverGainedVersion = 0;
  bool mayGain(int a, int j) const {
    const int root = rootNeeded[a];
    return root == -1 || (inZ.has(root) && set->holds(j, root));
  }

  // A topological rank of every attribute in the graph that leads from a
  // dependency's left side to its right side: a closure gains only
  // attributes ranked at least as high as one of its start or of the
  // closure of the empty set, the lowest of which is nothingRank. Computed
  // the first time it is needed.
  AttributeRanks rank;
  int nothingRank = 0;
  std::size_t largestRanked = 0;  // attributes of the largest equal rank
  int smallClosures = 0;  // extensions of small components before ranking

  ClosureEngine engine;

  // The dependencies of F that lie inside one component read hold in its
  // projection, so that the closure of X under them alone lies in the Z
  // that the test would reach, whatever components are added. The test first
  // tries that closure, for as many steps as the uses of X take a few times
  // over; made the first time it is needed.
  template <bool kTraced>
  bool tryInside(std::span<const int> x, ClosureTrace* trace);
  std::vector<char> inLarge;           // attribute to whether a large component
                                       // read holds it
  std::vector<int> insideComponentOf;  // dependency to the first
                                       // component read found to hold it,
                                       // or -1 (see insideOneComponent)
  std::vector<int> insideStart;  // Z when a traced test tries that closure
  std::unique_ptr<DependencyIndex> inside;
  std::unique_ptr<ClosureEngine> insideEngine;

  // The test of the current dependency: Z, in the order it grew, Y as a
  // set and as given, and the number of attributes of Y not yet in Z; the
  // components waiting to be taken up, and the one being taken up, which its
  // own gains do not queue again.
  Marks inZ;
  std::vector<int> zList;
  Marks inY;
  int missingY = 0;
  std::span<const int> testingY;
  Marks queued;
  std::vector<int> queue;
  Marks lateQueued;  // added components that a quick test takes up last,
  std::vector<int> lateQueue;  // one attribute of Z after another
  // By added component: the test that last took it up from the late queue,
  // the size of Z after it did, and whether Z then held all of it; until Z
  // grows, or at all once Z holds it whole, taking it up again would gain
  // nothing.
  struct LateTaken {
    std::uint64_t test = 0;
    std::size_t zSize = 0;
    bool whole = false;  // Z held all of it then
  };
  std::vector<LateTaken> lateTaken;
  std::uint64_t testNumber = 0;
  Marks supplying;  // added components that hold an attribute of Y, which
  std::vector<int> urgent;  // a quick test takes up first, once determined
  int current = -1;

  // The component being extended: its attributes, each at its position.
  Marks local;
  std::vector<int> localPosition;
  std::vector<int> start;  // the attributes of Z in it

  // Cut closures of small components, by component and the mask of the
  // attributes the closure started from; and for each component, the mask
  // of a start known to reach all of it (the fewest attributes met), or
  // kUnknownWhole.
  CutClosureMemo remembered{options.mostRemembered, options.mostImplying};
  static constexpr std::uint64_t kUnknownWhole = ~std::uint64_t{0};
  std::vector<std::uint64_t> wholeFrom;

  // The quick test: whether the current test is one; for each attribute,
  // the included added components whose determining part holds it; for
  // each added component, that part, and how many of its attributes the
  // current test's Z still lacks, of its size (-1 without one).
  bool quick = false;
  bool stopWhenLost = false;  // a quick test that may stop once it is lost
  // A quick test that closes Z, going on until no component can add to it
  // (closeQuickly's), and one that ends once Z holds the attribute meeting
  // (-1 for none), which met tells; any other waits while Z lacks part of
  // Y.
  bool closing = false;
  int meeting = -1;
  bool met = false;
  bool waiting() const { return (missingY > 0 || closing) && !met; }
  bool noneCanBeGained(std::span<const int> y) const;
  LazyCounts rules;  // by added component: its part's size, or -1
  // Each added component with a part watches one attribute of it, at
  // partWatchAt in the part (-1 without one); by attribute, the added
  // components that watch it, with room reserved for every part that holds
  // the attribute, so that a test moves watches without allocating. When
  // the watched attribute enters Z, the component watches another of its
  // part that Z lacks, or is queued when there is none: an attribute in
  // the parts of many components costs each of them once, not in every
  // test whose Z holds it.
  std::vector<int> partWatchAt;
  std::vector<std::vector<int>> partWatchers;
  std::vector<std::size_t> partsHolding;  // by attribute

  // Cut closures of large components, by the component and the start: the
  // start, sorted, and what the closure added to it, sorted. A start is
  // remembered only when it comes up a second time, which the hashes of
  // starts seen once, overwritten on a collision, tell.
  LargeClosureMemo rememberedLarge{key, options.seenSlots,
                                   options.mostRememberedIds};
  std::vector<int> gained;

  // The Zs of tests from one attribute that held: by attribute, where its
  // Z starts in heldIds, sorted, or -1; until the components change. A
  // test that meets one of them in Z with the rest of its Y in it ends.
  std::vector<int> heldStart;
  std::vector<int> heldIds;
  bool remembering = false;  // the current test may use and fill them
  // The cut closures the current test may still take, or -1 for no bound,
  // and whether it ran out of them.
  long extensionsLeft = -1;
  bool cutShort = false;
};

template <typename Wanted, typename Answer>
void ProjectedClosure::testEach(Wanted&& wanted, Answer&& answer) {
  std::vector<int> longer;
  for (int i = 0; i < index.size(); ++i) {
    if (!wanted(i)) continue;
    const int held = holdsWithin(i, kFirstPassExtensions);
    if (held < 0) {
      longer.push_back(i);
    } else if (!answer(i, held == 1)) {
      return;
    }
  }
  orderForTests(longer);
  for (int i : longer) {
    if (!answer(i, holds(i))) return;
  }
}

// A closure and the components it works with, owned together: what an
// analysis hands on to one that goes on from it and adds components.
struct OwnedClosure {
  // The components read of input, and a closure over them.
  OwnedClosure(const Input& input, const PreservationOptions& options)
      : components(std::make_unique<Components>(input)),
        closure(
            std::make_unique<ProjectedClosure>(input, *components, options)) {}

  std::unique_ptr<Components> components;
  std::unique_ptr<ProjectedClosure> closure;
};

#endif  // FDPRESERVE_ANALYSIS_PROJECTED_CLOSURE_H_
