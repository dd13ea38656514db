#ifndef FDPRESERVE_ANALYSIS_RELATION_TESTS_H_
#define FDPRESERVE_ANALYSIS_RELATION_TESTS_H_

#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/fd_closure.h"
#include "analysis/marks.h"

// Marks over every attribute that the tests of many relations reuse one
// relation after another, each emptied in constant time, so that a relation
// costs what it touches, not the number of attributes.
struct RelationScratch {
  explicit RelationScratch(int attributeCount)
      : inside(attributeCount),
        seen(attributeCount),
        member(attributeCount),
        core(attributeCount),
        number(static_cast<std::size_t>(attributeCount)) {}
  RelationScratch(const RelationScratch&) = delete;
  RelationScratch& operator=(const RelationScratch&) = delete;

  Marks inside;  // the relation's attributes, set by RelationTests
  Marks seen;    // what a superkey test reached
  Marks member;  // free for the caller of RelationTests
  Marks core;    // free for the caller too
  // A number for each attribute, read only where the caller set it.
  std::vector<int> number;
};

// Superkey and closure tests inside one relation under the dependencies of
// a closure, each closure charged to a budget; with ranks, a closure stops
// at the relation's highest rank. One relation's tests at a time may use a
// scratch.
class RelationTests {
 public:
  RelationTests(std::span<const int> attributes, FdClosure& closure,
                RelationScratch& scratch, Budget& budget);
  RelationTests(const RelationTests&) = delete;
  RelationTests& operator=(const RelationTests&) = delete;

  // Whether the closure of s holds every attribute of the relation; false
  // also once the budget has run out.
  bool superkey(std::span<const int> s);
  // Replaces the superkey s by the attributes of s, in order, that those
  // before them do not determine: a superkey too, often far smaller, for
  // one growing closure. False once the budget has run out.
  bool growToSuperkey(std::vector<int>& s);
  // Runs the closure of s, exact on the relation: closure().holds tells
  // what it holds there. False once the budget has run out.
  bool close(std::span<const int> s);
  // Whether the closure of s holds a, an attribute of the relation; false
  // also once the budget has run out.
  bool derives(std::span<const int> s, int a) {
    return close(s) && fd.holds(a);
  }

  bool inside(int a) const { return scratch.inside.has(a); }
  bool out() const { return exhausted; }
  FdClosure& closure() { return fd; }
  Budget& budget() { return spend; }

 private:
  // Whether the budget, and the one it shares, has units left before a
  // closure starts: one found spent costs nothing more.
  bool ready() {
    if (!exhausted && !spend.spend(0)) exhausted = true;
    return !exhausted;
  }

  std::span<const int> attributes;
  FdClosure& fd;
  RelationScratch& scratch;
  Budget& spend;
  int limit;
  bool exhausted = false;
};

#endif  // FDPRESERVE_ANALYSIS_RELATION_TESTS_H_
