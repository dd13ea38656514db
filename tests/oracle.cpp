/*
 * Decides dependency preservation by brute force over attribute sets held as 64-bit masks. One
 * numbering of names serves dependencies and components alike. Each component's subsets are closed
 * under the dependencies and cut back to it, then each dependency is tested against those
 * projections alone. Too large an input gives no answer, which differs from false.
 */
#include "tests/oracle.h"

#include <cstdint>
#include <map>

namespace {

using Mask = std::uint64_t;

struct MaskFd {
  Mask left;
  Mask right;
};

// Every attribute that x determines under f: a plain fixpoint.
Mask closure(Mask x, const std::vector<MaskFd>& f) {
  for (bool grew = true; grew;) {
    grew = false;
    for (const MaskFd& d : f) {
      // Only a dependency that adds a bit counts as growth, so the loop ends.
      if ((d.left & ~x) == 0 && (d.right & ~x) != 0) {
        x |= d.right;
        grew = true;
      }
    }
  }
  return x;
}

class Interner {
 public:
  // False once there are more names than bits.
  bool add(const Names& names, Mask& mask) {
    mask = 0;
    for (const std::string& n : names) {
      auto [it, fresh] = index.try_emplace(n, index.size());
      // Bits run from 0 to 63; shifting by 64 for another name would be undefined.
      if (it->second >= 64) return false;
      mask |= Mask{1} << it->second;
    }
    return true;
  }

 private:
  std::map<std::string, std::size_t> index;
};

}  // namespace

std::optional<std::vector<bool>> preservedByDefinition(
    const std::vector<Names>& components, const std::vector<Fd>& dependencies) {
  Interner names;
  std::vector<MaskFd> f;
  for (const Fd& d : dependencies) {
    MaskFd m;
    if (!names.add(d.first, m.left) || !names.add(d.second, m.right)) {
      return std::nullopt;
    }
    f.push_back(m);
  }
  std::vector<MaskFd> projections;
  for (const Names& component : components) {
    Mask r;
    if (!names.add(component, r) || __builtin_popcountll(r) > 12) {
      return std::nullopt;
    }
    // Every subset s of r, the empty one included.
    for (Mask s = r;; s = (s - 1) & r) {
      projections.push_back({s, closure(s, f) & r});
      // Stepping on from 0 would wrap round to r. For r = 101 in binary, s runs 101, 100, 001,
      // 000.
      if (s == 0) break;
    }
  }
  std::vector<bool> preserved;
  for (const MaskFd& d : f) {
    preserved.push_back((d.right & ~closure(d.left, projections)) == 0);
  }
  return preserved;
}

std::optional<bool> preservesByDefinition(const std::vector<Names>& components,
                                          const std::vector<Fd>& dependencies) {
  const std::optional<std::vector<bool>> preserved =
      preservedByDefinition(components, dependencies);
  if (!preserved) return std::nullopt;
  for (bool p : *preserved) {
    if (!p) return false;
  }
  // Reached with no dependencies too.
  return true;
}
