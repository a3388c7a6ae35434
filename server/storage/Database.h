// The storage interface: SQL with $1..$n placeholders and text parameters, run on a pooled
// connection of one of two backends (SQLite file, PostgreSQL server). Statements are prepared once
// per connection and reused. Failures throw DatabaseError; the HTTP front turns them into an
// internal-error answer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::server {

enum class Backend { Sqlite, Postgres };

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A statement would break a uniqueness rule (a player name taken twice, and so on).
struct ConstraintError : DatabaseError {
    using DatabaseError::DatabaseError;
};

using Param = std::optional<std::string>; // nullopt is SQL NULL
using Params = std::vector<Param>;

struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<Param>> values;
    // Rows an INSERT, UPDATE or DELETE changed (0 for reads).
    int64_t changed = 0;
    bool empty() const { return values.empty(); }
    // The text of row `row`, column `column` ("" for NULL).
    const std::string& text(size_t row, size_t column) const;
};

class Connection {
  public:
    virtual ~Connection() = default;
    virtual Rows query(const std::string& sql, const Params& params = {}) = 0;
    // Runs a script of statements without parameters (migrations).
    virtual void script(const std::string& sql) = 0;
    // Starts a transaction that will write (SQLite takes its write lock at once).
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // True between beginWrite() and the end of that transaction (also after a failed statement
    // that left it open).
    virtual bool inTransaction() const = 0;
    // False once the connection is unusable; the pool then drops it.
    virtual bool healthy() const = 0;
    // Like healthy(), and also notices a server that closed the connection while it sat idle in
    // the pool (a database restart), so that no request is spent on finding out.
    virtual bool stillOpen() { return healthy(); }
};

class Database {
  public:
    virtual ~Database() = default;
    virtual Backend backend() const = 0;

    // Runs `work` on a pooled connection (created on demand).
    void withConnection(const std::function<void(Connection&)>& work);
    // Runs `work` in a write transaction: committed when it returns, rolled back when it throws.
    // `work` uses only the connection it is given.
    virtual void transaction(const std::function<void(Connection&)>& work);
    // One statement on a pooled connection.
    virtual Rows query(const std::string& sql, const Params& params = {});
    // At most `count` connections open at once (0: no limit, the default). A request fiber that
    // finds them all in use lets its worker go on and tries again on its next turn; a plain
    // thread waits.
    void limitConnections(size_t count);

  protected:
    virtual std::unique_ptr<Connection> connect() = 0;

  private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    void forget();

    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Connection>> idle_;
    size_t open_ = 0;
    size_t limit_ = 0;
};

// Both throw DatabaseError when the database cannot be opened.
std::unique_ptr<Database> openSqlite(const std::string& path);
// `conninfo`: a libpq connection string or postgresql:// URI.
std::unique_ptr<Database> openPostgres(const std::string& conninfo);

} // namespace lumora::server
