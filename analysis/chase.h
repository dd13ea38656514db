#ifndef FDPRESERVE_ANALYSIS_CHASE_H_
#define FDPRESERVE_ANALYSIS_CHASE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/dependency_index.h"
#include "analysis/marks.h"
#include "analysis/projected_closure.h"

// The lossless-join test by the chase. The tableau has one row per
// component and one column per attribute; a row starts with the
// distinguished symbol of every column of its component and a symbol of its
// own everywhere else, so that a column whose attribute lies in no
// component starts with no distinguished symbol at all. Every dependency
// X -> Y is applied to every two rows that agree on X, equating their
// symbols on Y, until nothing changes. The join of the components is
// lossless exactly when some row becomes distinguished on every attribute
// of the components.
//
// Every two rows agree on the empty set, so the chase equates all of them on
// its closure under F: a column whose attribute follows from nothing holds
// one symbol in every row, distinguished when a component holds the
// attribute. Such a column is set so from the start, as one node that every
// row shares rather than a cell per row, and every row counts it when it is
// distinguished. A dependency whose right side lies in its left side and
// those columns equates nothing; one with an empty left side is such a one.
//
// Two rows that agree on Z ∩ R, for the component R of one of them, agree
// on its closure under F; so a row whose component's attributes grow, by
// the preservation test's closures cut to components, into every attribute
// of the components becomes whole. That is tried first, on the rows that
// can hold a key at all. Otherwise the chase runs: symbols are equated with
// a union-find, and every dependency keeps its rows by their symbols on its
// left side, so that an equality is followed up only in the rows whose
// symbols it changed, and only in the dependencies whose left side holds
// its column. The chase stops as soon as a row is whole.
//
// The chase spends a budget of steps: one for every cell it gives a node,
// one for each column that follows from nothing, one for every pair of rows
// it queues to equate, and one plus the size of the left side for every row
// it files under a dependency. Its time and memory are linear in the steps
// spent (apart from the inverse Ackermann of the union-find). They are at
// most the rows x columns cells outside the columns that follow from
// nothing, each filed under every dependency that uses its column when it
// is made and each time its class joins a larger one, which is at most
// log2(rows) times, and one node for each of those columns.
// When the budget runs out the chase stops: the join is then not decided,
// and the tableau is given back at once, so that an undecided chase holds
// memory in its rows and columns only.
class Chase {
 public:
  // Chases the tableau of the components that take part in test (one row
  // each, in their order) under test's F. A tableau of at most
  // mostDenseCells cells keeps them all in an array, a larger one only those
  // that hold shared symbols, in a small hash table for each row. Rows are
  // found by the signatureBits low bits of a hash of their symbols (fewer
  // than 64 only to make rows meet in the same slot, for tests). The chase
  // spends budget, its own.
  explicit Chase(ProjectedClosure& test, Budget steps = Budget(),
                 std::size_t mostDenseCells = std::size_t{1} << 21,
                 int signatureBits = 64);

  Chase(const Chase&) = delete;
  Chase& operator=(const Chase&) = delete;

  // Whether the chase decided the join: false when it ran out of budget
  // first, and then only rowCount, component and inUniverse may be asked,
  // and the tableau is no longer kept.
  // A row that became whole before that is a lossless join decided.
  bool decided() const { return whole != -1 || !budget.spent(); }
  // The steps the budget allowed.
  std::uint64_t budgetUnits() const { return budget.units(); }

  // Whether the join is lossless, and then the component (its number in
  // test) whose row became whole; -1 when the join is lossy or not decided.
  bool lossless() const { return whole != -1; }
  int witness() const { return whole == -1 ? -1 : rowComponent[whole]; }

  // Number of rows, and the component of row r.
  int rowCount() const { return rows; }
  int component(int r) const { return rowComponent[r]; }

  // Whether attribute a lies in some component that takes part.
  bool inUniverse(int a) const { return universeMark[a] != 0; }

  // When the join is lossy (and decided), the final tableau: the symbol of row
  // r in column a, renamed to a small number: 0 is the distinguished symbol,
  // any other symbol is one more than the first row that holds it. It is a
  // relation that satisfies every dependency, whose projections onto the
  // components join into the row that is 0 on every attribute of the
  // components, which it does not hold.
  int value(int r, int a) const;

  // When the join is lossy (and decided), the attributes whose column holds
  // one and the same symbol in every row, ascending; none when there is no
  // row. A lossy join has no row or at least two.
  std::vector<int> sameInEveryRow() const;

  // For every row, the attributes outside sameInEveryRow() of the cells
  // whose symbol is shared with another cell or distinguished, in no
  // particular order: every other cell of row r outside those columns has
  // the value r + 1. Empty when the join is lossless.
  std::vector<std::vector<int>> sharedCells() const;

 private:
  bool rowBecomesWhole(ProjectedClosure& test);
  void runChase();
  void releaseTableau();

  // Every cell of the tableau that holds a symbol shared with another cell,
  // or a distinguished one, is a node; a cell without a node holds a symbol
  // of its own. Nodes of equal symbols form one class of the union-find,
  // whose root knows its size, whether the symbol is distinguished and the
  // first row that holds it; the members of a class form a ring. A column
  // that follows from nothing is one node of its own class, the node of
  // every row's cell there, and on no list of columnNodes.
  int node(int r, int a) const;
  bool agreed(int a) const { return agreedNode[a] != -1; }
  bool oneSymbolInColumn(int a) const;
  int makeNode(int r, int a);
  void enterCell(int r, int a, int x);
  int find(int x) const;
  void equate(int r, int s, int a);
  void unite(int x, int y, int a);

  // Rows by their symbols on the left side of dependency i: the table
  // holds, for every signature, one row that has it. Entering a row that
  // meets another of its signature asks for their right sides to be
  // equated.
  bool signature(int i, int r, std::uint64_t& key);
  bool sameSignature(int i, int r, int s);
  void enter(int i, int r);
  void leave(int i, int r);
  void growTable();

  const DependencyIndex& f;
  Budget budget;
  const std::uint64_t signatureMask;  // of the bits of a row's signature
  int rows = 0;
  std::vector<int> rowComponent;
  int universeSize = 0;
  std::vector<char> universeMark;

  mutable std::vector<int> parent;
  std::vector<int> size;  // at a root
  std::vector<int> next;
  std::vector<int> rowOf;
  std::vector<int> firstRow;                  // at a root
  std::vector<char> distinguished;            // at a root
  std::vector<std::vector<int>> columnNodes;  // column to its nodes
  std::vector<int> agreedNode;                // column to its one node, or -1
  std::vector<int> wholeCount;  // row to the columns it is distinguished on

  // Every cell's node, row by row, or -1, in a small tableau; otherwise,
  // for each row, an open-addressing table from column to node, so that
  // the cells of one row lie together. These and the signature table stay
  // hand-written, unkeyed: in FlatTable under the keyed hash the chase of
  // random 20000x50000x5000 took 472-538 ms against 278-349 ms.
  int columns = 0;
  std::vector<int> dense;
  struct Cell {
    int column;  // -1 for an empty slot
    int node;
  };
  struct RowCells {
    std::vector<Cell> slots;  // 2^(64 - shift) of them, or none
    int count = 0;
    int shift = 64;
  };
  std::vector<RowCells> rowCells;

  // The signature tables of every dependency, in one open-addressing
  // table; row -1 marks an empty slot, -2 a removed entry.
  struct Entry {
    std::uint64_t key;
    int dependency;
    int row;
  };
  std::vector<Entry> table;
  int tableUsed = 0;         // entries and removed ones
  std::vector<char> active;  // dependency to whether it can equate anything
  Marks inLeft;

  // Right sides still to equate: rows r and s agree on dependency i's left
  // side.
  struct Pending {
    int r, s, dependency;
  };
  std::vector<Pending> pending;
  std::vector<int> moved;  // rows of a class that takes another's symbol

  int whole = -1;  // the row
};

#endif  // FDPRESERVE_ANALYSIS_CHASE_H_
