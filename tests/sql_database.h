#ifndef FDPRESERVE_TESTS_SQL_DATABASE_H_
#define FDPRESERVE_TESTS_SQL_DATABASE_H_

#include <memory>
#include <string>
#include <vector>

// The two databases that the SQL script must run in, behind one face for
// the tests: SQLite in memory, and a PostgreSQL server reached through
// libpq's defaults (PGHOST, PGUSER, PGDATABASE and the rest), where each
// case runs in a transaction of its own, in a schema of its own, which is
// rolled back.
class SqlDatabase {
 public:
  virtual ~SqlDatabase() = default;

  // Starts afresh: no table and no view.
  virtual void reset() = 0;

  // Runs one or more statements; empty when every one succeeded, else the
  // database's error, and then nothing of them is left behind.
  virtual std::string run(const std::string& sql) = 0;

  // The rows of a query, every value as text.
  virtual std::vector<std::vector<std::string>> query(
      const std::string& sql) = 0;

  // The names of the tables, sorted, and the columns of one in order.
  virtual std::vector<std::string> tables() = 0;
  virtual std::vector<std::string> columns(const std::string& table) = 0;
  // The names of the views, sorted.
  virtual std::vector<std::string> views() = 0;

  virtual const char* name() const = 0;
};

// A fresh SQLite database in memory.
std::unique_ptr<SqlDatabase> openSqlite();

// A session with the PostgreSQL server, or null with why set to the reason
// when none is reachable.
std::unique_ptr<SqlDatabase> openPostgres(std::string& why);

#endif  // FDPRESERVE_TESTS_SQL_DATABASE_H_
