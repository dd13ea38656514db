#ifndef FDPRESERVE_BENCH_WORKLOADS_H_
#define FDPRESERVE_BENCH_WORKLOADS_H_

#include <cstdint>
#include <ostream>
#include <string>

// Generators of input files for measuring the tool at scale. Each returns
// the whole input text and is deterministic for a given size and seed.

// A1->A2, ..., A(n-1)->An over the components {Ai,Ai+1}, listed in reverse
// order. Preserving.
std::string chainWorkload(int n);

// m dependencies with 1 to 3 attributes on the left and one on the right,
// over n attributes, and k random components of about 2n/k attributes.
// Usually not preserving.
std::string randomWorkload(int n, int m, int k, std::uint64_t seed);

// m dependencies over n attributes, one component per dependency (its two
// sides together), then m/4 dependencies implied by them whose sides span
// components, shuffled in. Preserving. With lostLast, one more line at the
// very end derives, from two attributes of different components, one that
// no component holds: not preserving, and only after every other dependency
// has been tested.
std::string synthesisWorkload(int n, int m, std::uint64_t seed,
                              bool lostLast = false);

// A 60-column table with 12 overlapping components of 10 columns and m
// dependencies with 2 to 5 columns on the left. Without implied ones, the
// dependencies are drawn over all columns (not preserving); with them, every
// dependency lies inside one component and the implied dependencies, which
// span components, are shuffled in (preserving). With lostLast, no
// dependency has column 30 on its right, and one more line at the very end,
// across components, names it: not preserving, and only after every other
// dependency has been tested.
std::string wideWorkload(int m, int implied, std::uint64_t seed,
                         bool lostLast = false);

// A 300-column table with 3 overlapping components of 200 columns, m
// dependencies with 2 to 5 columns on the left drawn inside components, and
// `implied` dependencies, each composed of two of them that meet in a
// shared column, so that it spans two components; shuffled in. Preserving.
// With lostLast, one more line at the very end names a column on its right
// that no dependency derives, across components: not preserving, and only
// after every other dependency has been tested.
std::string wideComponentsWorkload(int m, int implied, bool lostLast,
                                   std::uint64_t seed);

// n components {id, x_i, x_i+1}, the chain x_i -> x_i+1, and n dependencies
// x_i -> x_i+j, j up to 100, that the chain implies; shuffled. Preserving;
// the column id lies in every component.
std::string hubWorkload(int n, std::uint64_t seed);

// Two components {s, p1 ... pk} and {s, q1 ... qk} that share s, with
// p_i -> s, s -> q_i and the implied p_i -> q_i; shuffled. Preserving.
std::string twoComponentsWorkload(int k, std::uint64_t seed);

// lines dependency lines with 1 or 2 attributes on the left and one on the
// right over 5,000 attributes, and 20 components of 5 attributes. Not
// preserving. Written straight to out, since it may be too large to hold
// twice.
void manyLinesWorkload(long lines, std::uint64_t seed, std::ostream& out);

// n components {a_i, a_i+1, p_i} in a chain a_i -> a_i+1, each private p_i
// derivable only with s, which nothing derives and no component holds
// (a_i,s -> p_i), and a last line a_0 -> a_n across the chain. Preserving;
// every cut closure of a chain component could reach the whole chain, and
// only the need for s shows at once that p_i cannot be gained.
std::string cousinWorkload(int n);

// cousinWorkload with k shared attributes s1 ... sk on every private
// attribute's left side, a_i,s1,...,sk -> p_i, listed in a shuffled order.
// Not preserving: no component holds the shared ones.
std::string cousinSharedWorkload(int n, int k, std::uint64_t seed);

// n components {a_i, a_i+1} and n components {a_i, s, p_i}, the chain
// a_i -> a_i+1, a_i,s -> p_i, and a last line a_0,s -> p_n-1. Preserving:
// every dependency lies in a component but the last, whose test takes up
// the components {a_i, s, p_i} one after another, each from a start that
// holds s, which is on the left of n dependencies.
std::string sharedStartWorkload(int n);

// chainWorkload's chain of n links in order, and a_i -> a_n for every i.
// Preserving; every test from a_i could walk the rest of the chain, and
// every derivation takes n - i steps.
std::string deepChainWorkload(int n);

// chainWorkload's chain of n + 1 attributes, in order, and one more
// component of one attribute that nothing derives. Preserving and lossy:
// every row of the chase but the last one's gains the rest of the chain, a
// tableau of n^2 / 2 cells.
std::string chainAndOneWorkload(int n);

// k components of one attribute each and m dependencies with an empty left
// side and one attribute on the right that no component holds. Not
// preserving, lossy: every two rows of the chase agree on the empty set,
// k x m cells of m columns that each hold one value in every row.
std::string emptyLeftWorkload(int k, int m);

// k components of one attribute x_i each and m dependencies whose left side
// is every x_i and whose right side is a y_j that no component holds. Not
// preserving; the repair reduces a left side of k attributes m times, and
// every attribute of it is needed.
std::string longLeftWorkload(int k, int m);

// One component line, and one dependency line of about `bytes` bytes whose
// left side lists the names of 5,000 attributes over and over.
void longLineWorkload(long bytes, std::ostream& out);

// One component of 2n attributes P0 ... P(2n-1) with P(2i) <-> P(2i+1):
// 2^n candidate keys, one of each pair. Preserving.
std::string keyPairsWorkload(int n);

// One component of width attributes: a key of the first tenth, the others
// in chains hanging off it, and width/5 dependencies from two attributes
// across the chains. Preserving.
std::string wideRelationWorkload(int width, std::uint64_t seed);

#endif  // FDPRESERVE_BENCH_WORKLOADS_H_
