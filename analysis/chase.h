#ifndef FDPRESERVE_ANALYSIS_CHASE_H_
#define FDPRESERVE_ANALYSIS_CHASE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/dependency_index.h"

// The lossless-join test by the chase. The tableau has one row per
// component and one column per attribute id; a row starts with the
// distinguished symbol of every column of its component and a symbol of its
// own everywhere else, so that a column whose attribute lies in no
// component starts with no distinguished symbol at all. Every dependency
// X -> Y is applied to every two rows that agree on X, equating their
// symbols on Y, until nothing changes. The join of the components is
// lossless exactly when some row becomes distinguished on every attribute
// of the components.
//
// Symbols are equated with a union-find, and a dependency is taken up again
// only when a column of its left side has gained an equality. The chase
// stops as soon as a row is whole.
class Chase {
 public:
  // Chases the tableau of the components, whose attribute ids lie in 0 to
  // attributeCount - 1, under f, which must cover those ids too.
  Chase(const DependencyIndex& f, int attributeCount,
        const std::vector<std::span<const int>>& components);

  Chase(const Chase&) = delete;
  Chase& operator=(const Chase&) = delete;

  // Whether the join is lossless, and the component whose row became whole
  // (the first found), or -1 when it is lossy.
  bool lossless() const { return whole != -1; }
  int witness() const { return whole; }

  // Number of rows, one per component, in the components' order.
  int rowCount() const { return rows; }

  // Whether attribute a lies in some component.
  bool inUniverse(int a) const { return universeMark[a] != 0; }

  // The symbol of row r in column a, renamed to a small number: 0 is the
  // distinguished symbol, any other symbol is one more than the first row
  // that holds it. When the join is lossy, this is the final tableau: a
  // relation that satisfies every dependency, whose projections onto the
  // components join into the row that is 0 on every attribute of the
  // components, which it does not hold.
  int value(int r, int a) const;

 private:
  // Every cell of the tableau that holds a symbol shared with another cell,
  // or a distinguished one, is a node; a cell without a node holds a symbol
  // of its own. Nodes of equal symbols form one class of the union-find,
  // whose root knows whether the symbol is distinguished and the first row
  // that holds it; the members of a class form a ring through next.
  int node(int r, int a) const;
  int makeNode(int r, int a);
  int find(int x) const;
  // Equates the symbols of row r and row s in column a; true when they
  // differed.
  bool equate(int r, int s, int a);
  void unite(int x, int y);
  void apply(int i);
  void run();

  const DependencyIndex& f;
  int rows;
  int universeSize = 0;
  std::vector<char> universeMark;

  mutable std::vector<int> parent;
  std::vector<int> rank;
  std::vector<int> next;
  std::vector<int> rowOf;
  std::vector<int> firstRow;                  // at a root
  std::vector<char> distinguished;            // at a root
  std::vector<std::vector<int>> columnNodes;  // column to its nodes
  std::vector<int> wholeCount;  // row to the columns it is distinguished on

  // Open-addressing table from cell (row, column) to node.
  struct Slot {
    std::uint64_t key;
    int node;  // -1 for an empty slot
  };
  std::vector<Slot> cells;
  int cellCount = 0;

  int whole = -1;
};

#endif  // FDPRESERVE_ANALYSIS_CHASE_H_
