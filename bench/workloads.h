#ifndef FDPRESERVE_BENCH_WORKLOADS_H_
#define FDPRESERVE_BENCH_WORKLOADS_H_

#include <cstdint>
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
// components, shuffled in. Preserving.
std::string synthesisWorkload(int n, int m, std::uint64_t seed);

// A 60-column table with 12 overlapping components of 10 columns and m
// dependencies with 2 to 5 columns on the left. Without implied ones, the
// dependencies are drawn over all columns (not preserving); with them, every
// dependency lies inside one component and the implied dependencies, which
// span components, are shuffled in (preserving).
std::string wideWorkload(int m, int implied, std::uint64_t seed);

#endif  // FDPRESERVE_BENCH_WORKLOADS_H_
