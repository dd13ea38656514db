#ifndef FDPRESERVE_ANALYSIS_PRESERVATION_OPTIONS_H_
#define FDPRESERVE_ANALYSIS_PRESERVATION_OPTIONS_H_

#include <cstddef>

// The thresholds and budgets of the preservation test's shortcuts: the
// remembered cut closures, the ranks that tell what a closure can still
// gain, the closures of single attributes, the search for one component
// that holds a whole dependency and the closure under the dependencies
// inside components. None of them changes an answer; they trade memory and
// the cost of trying against the closures they spare.
struct PreservationOptions {
  enum class Shortcuts {
    // Each shortcut where its thresholds say it pays.
    automatic,
    // Every shortcut from the first closure on: ranks at once, the closures
    // of single attributes however the attributes reach one another, a
    // large component's cut closure remembered the first time it comes up,
    // the search for one component and the inside closure for every
    // dependency. Only the bounds on memory still hold.
    always,
    // None: every cut closure is computed, from the whole of Z's part in
    // the component, until the component or Y is in.
    never,
  };
  Shortcuts shortcuts = Shortcuts::automatic;

  // Closures of small components run before the attributes are ranked.
  int closuresBeforeRanking = 1024;
  // A dependency's X and Y are searched for in one component when one of
  // their attributes lies in at most this many components.
  std::size_t mostCandidates = 64;
  // Cut closures of small components remembered at most, and the
  // remembered closures that one lookup of what a start implies looks at.
  std::size_t mostRemembered = std::size_t{1} << 16;
  int mostImplying = 512;
  // Attribute ids that the remembered cut closures of large components
  // take at most, and the slots of the starts seen once.
  std::size_t mostRememberedIds = std::size_t{1} << 18;
  std::size_t seenSlots = std::size_t{1} << 12;
  // Attribute ids that the Zs of the tests from one attribute that held,
  // remembered for later tests whose Z meets that attribute, take at most.
  std::size_t mostHeldIds = std::size_t{1} << 20;
  // Bytes that the closures of single attributes may take.
  std::size_t mostSingleBytes = std::size_t{4} << 20;
  // The closure under the dependencies inside components counts down at
  // most the floor plus the factor times the uses of X's attributes.
  long insideBudgetFactor = 4;
  long insideBudgetFloor = 64;
};

#endif  // FDPRESERVE_ANALYSIS_PRESERVATION_OPTIONS_H_
