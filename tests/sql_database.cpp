/*
 * Runs scripts and queries for the tests in SQLite or PostgreSQL. Both classes wrap a script in a
 * savepoint named step and hand its error back as text, while query and the internal commands
 * throw. The catalog listings go through query and keep the first column. SQLite starts afresh by
 * reopening its database, PostgreSQL by rolling back the transaction it otherwise keeps open.
 */
#include "tests/sql_database.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The first value of every row.
std::vector<std::string> firsts(
    const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.at(0));
  return out;
}

class Sqlite : public SqlDatabase {
 public:
  Sqlite() { reset(); }
  ~Sqlite() override { sqlite3_close(db); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  void reset() override {
    // An in-memory database vanishes with its connection, so closing drops every table and view.
    // Closing null does nothing, which lets the constructor call this first.
    sqlite3_close(db);
    db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
      throw std::runtime_error("cannot open SQLite in memory");
    }
  }

  std::string run(const std::string& sql) override {
    // A savepoint, so that a failed statement leaves nothing of the others.
    exec("SAVEPOINT step");
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) {
      exec("RELEASE step");
      return "";
    }
    std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE must follow to remove it.
    exec("ROLLBACK TO step");
    exec("RELEASE step");
    // Callers take an empty string for success, so a failure must return some text.
    return message.empty() ? "error" : message;
  }

  std::vector<std::vector<std::string>> query(const std::string& sql) override {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) !=
        SQLITE_OK) {
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db) +
                               " in " + sql);
    }
    std::vector<std::vector<std::string>> rows;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const unsigned char* text = sqlite3_column_text(statement, c);
        // SQL NULL becomes an empty string, as PQgetvalue gives for PostgreSQL. The text is
        // fetched before its length, since fetching may convert the value and change its size.
        row.emplace_back(text == nullptr
                             ? std::string()
                             : std::string(reinterpret_cast<const char*>(text),
                                           sqlite3_column_bytes(statement, c)));
      }
      rows.push_back(std::move(row));
    }
    // Finalized before the status is checked, because a statement left open by the throw would
    // keep sqlite3_close from closing the database.
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE) {
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db) +
                               " in " + sql);
    }
    return rows;
  }

  std::vector<std::string> tables() override {
    return firsts(query(
        "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
  }
  std::vector<std::string> views() override {
    return firsts(query(
        "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
  }
  std::vector<std::string> columns(const std::string& table) override {
    return firsts(query("SELECT name FROM pragma_table_info('" + table +
                        "') ORDER BY cid"));
  }

  const char* name() const override { return "SQLite"; }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
  }

  sqlite3* db = nullptr;
};

class Postgres : public SqlDatabase {
 public:
  // Takes over an open connection, which the destructor finishes. The two settings are made before
  // begin, outside the transaction, so the ROLLBACK in reset does not undo them.
  explicit Postgres(PGconn* connection)
      : connection(connection),
        schema(std::string("fdpreserve_") += std::to_string(getpid())) {
    command("SET client_min_messages = warning");
    command("SET client_encoding = 'UTF8'");
    begin();
  }
  // Ending the session with its transaction open makes the server roll it back, schema included.
  ~Postgres() override { PQfinish(connection); }
  Postgres(const Postgres&) = delete;
  Postgres& operator=(const Postgres&) = delete;

  void reset() override {
    command("ROLLBACK");
    begin();
  }

  std::string run(const std::string& sql) override {
    // PQexec returns the last statement's result, or the error at which it stopped. The line break
    // before the semicolon keeps a closing "--" comment in sql from swallowing RELEASE.
    PGresult* result = PQexec(
        connection, ("SAVEPOINT step;\n" + sql + "\n;RELEASE step").c_str());
    const ExecStatusType status = PQresultStatus(result);
    std::string error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
        status != PGRES_EMPTY_QUERY) {
      error = PQresultErrorMessage(result);
      if (error.empty()) error = "error";
    }
    PQclear(result);
    // After an error PostgreSQL refuses further work in the transaction until it goes back to a
    // savepoint or ends.
    if (!error.empty()) command("ROLLBACK TO step; RELEASE step");
    return error;
  }

  std::vector<std::vector<std::string>> query(const std::string& sql) override {
    PGresult* result = PQexec(connection, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
      const std::string error = PQresultErrorMessage(result);
      PQclear(result);
      throw std::runtime_error("PostgreSQL: " + error + " in " + sql);
    }
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < PQntuples(result); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < PQnfields(result); ++c) {
        // Copies the bytes, since they belong to the result that PQclear frees.
        row.emplace_back(PQgetvalue(result, r, c), PQgetlength(result, r, c));
      }
      rows.push_back(std::move(row));
    }
    PQclear(result);
    return rows;
  }

  std::vector<std::string> tables() override {
    // The "C" collation sorts by bytes whatever the server's locale, as std::sort does on strings:
    // r10 comes before r2.
    return firsts(query(
        "SELECT table_name FROM information_schema.tables WHERE table_schema "
        "= current_schema() AND table_type = 'BASE TABLE' ORDER BY "
        "table_name COLLATE \"C\""));
  }
  std::vector<std::string> views() override {
    return firsts(query(
        "SELECT table_name FROM information_schema.views WHERE table_schema "
        "= current_schema() ORDER BY table_name COLLATE \"C\""));
  }
  std::vector<std::string> columns(const std::string& table) override {
    return firsts(
        query("SELECT column_name FROM information_schema.columns WHERE "
              "table_schema = current_schema() AND table_name = '" +
              table + "' ORDER BY ordinal_position"));
  }

  const char* name() const override { return "PostgreSQL"; }

 private:
  void command(const std::string& sql) {
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK) {
      throw std::runtime_error("PostgreSQL: " + error + " in " + sql);
    }
  }
  // A transaction of the case's own, with a schema of this process's own
  // first on the search path, so that cases run side by side.
  void begin() {
    // SET LOCAL lasts as long as the transaction, so a rollback undoes the search path along with
    // the schema, and the same name can be created again.
    command("BEGIN; CREATE SCHEMA " + schema + "; SET LOCAL search_path TO " +
            schema);
  }

  PGconn* connection;
  std::string schema;
};

}  // namespace

std::unique_ptr<SqlDatabase> openSqlite() { return std::make_unique<Sqlite>(); }

std::unique_ptr<SqlDatabase> openPostgres(std::string& why) {
  PGconn* connection = PQconnectdb("connect_timeout=5");
  if (PQstatus(connection) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish, which a failed
    // connection needs too.
    why = PQerrorMessage(connection);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    PQfinish(connection);
    return nullptr;
  }
  return std::make_unique<Postgres>(connection);
}
