// PostgreSQL backend over libpq: one server connection per pooled connection, statements prepared
// by name on first use, text parameters and results. A connection that breaks, or that the server
// closed while it sat in the pool, is dropped and replaced, so the server outlives a database
// restart.
#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unordered_map>

#include "core/Fiber.h"
#include "storage/Database.h"

namespace lumora::server {
namespace {

class PostgresConnection : public Connection {
  public:
    explicit PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names host and database but never the password.
            const std::string message = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + message);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        script("SET client_min_messages = warning");
    }

    ~PostgresConnection() override { PQfinish(conn_); }

    Rows query(const std::string& sql, const Params& params) override {
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const Param& p : params) {
            values.push_back(p ? p->c_str() : nullptr);
            lengths.push_back(p ? static_cast<int>(p->size()) : 0);
        }
        PGresult* result = execPrepared(name, values, lengths);
        check(result);
        Rows rows;
        const int columns = PQnfields(result);
        const int count = PQntuples(result);
        for (int c = 0; c < columns; ++c)
            rows.columns.emplace_back(PQfname(result, c));
        rows.values.reserve(count);
        for (int r = 0; r < count; ++r) {
            auto& row = rows.values.emplace_back();
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back(std::nullopt);
                } else {
                    row.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
                }
            }
        }
        rows.changed = std::strtoll(PQcmdTuples(result), nullptr, 10); // "" for other statements
        PQclear(result);
        return rows;
    }

    void script(const std::string& sql) override {
        check(PQsendQuery(conn_, sql.c_str()) ? lastResult() : nullptr, true);
    }
    void beginWrite() override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() override { script("ROLLBACK"); }
    bool healthy() const override { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }
    bool stillOpen() override {
        if (!healthy()) return false;
        pollfd socket{PQsocket(conn_), POLLIN | POLLRDHUP, 0};
        return poll(&socket, 1, 0) <= 0 || (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0;
    }
    bool inTransaction() const override {
        const PGTransactionStatusType status = PQtransactionStatus(conn_);
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    }

  private:
    // PQexecPrepared, except that the answer is waited for as lastResult() does.
    PGresult* execPrepared(const std::string& name, const std::vector<const char*>& values,
                           const std::vector<int>& lengths) {
        if (!PQsendQueryPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                 lengths.data(), nullptr, 0))
            return nullptr;
        return lastResult();
    }

    // The last result of the statement sent, as PQexec gives it. On a request fiber the worker
    // serves its other requests until the answer is in. On a plain thread the answer is first
    // waited for awake for a short while: the database usually answers within tens of
    // microseconds, and a thread that went to sleep in the meantime costs a wake-up that takes
    // longer than the query itself on a virtual machine.
    PGresult* lastResult() {
        const bool onFiber = onRequestFiber();
        PGresult* last = nullptr;
        for (;;) {
            if (onFiber) {
                while (PQconsumeInput(conn_) && PQisBusy(conn_))
                    awaitReadable(PQsocket(conn_));
            } else {
                const auto until = std::chrono::steady_clock::now() + kAwakeWait;
                while (PQconsumeInput(conn_) && PQisBusy(conn_) && std::chrono::steady_clock::now() < until) {
                }
            }
            // Blocks only if the answer is not complete yet (a plain thread past its awake
            // wait, or a broken connection, which then reports its error).
            PGresult* next = PQgetResult(conn_);
            if (next == nullptr) return last;
            PQclear(last);
            last = next;
        }
    }
    static constexpr std::chrono::microseconds kAwakeWait{100};

    const std::string& prepared(const std::string& sql, int parameterCount) {
        if (auto it = names_.find(sql); it != names_.end()) return it->second;
        const std::string name = "s" + std::to_string(names_.size() + 1);
        check(PQsendPrepare(conn_, name.c_str(), sql.c_str(), parameterCount, nullptr) ? lastResult()
                                                                                       : nullptr,
              true);
        return names_.emplace(sql, name).first->second;
    }

    // Throws for a failed result; clears it when `clear` is set or on failure.
    void check(PGresult* result, bool clear = false) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            if (clear) PQclear(result);
            return;
        }
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
        const bool uniqueViolation = state != nullptr && std::strcmp(state, "23505") == 0;
        PQclear(result);
        if (uniqueViolation) throw ConstraintError(message);
        throw DatabaseError("PostgreSQL: " + message);
    }

    PGconn* conn_;
    std::unordered_map<std::string, std::string> names_;
};

class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(std::string conninfo) : conninfo_(std::move(conninfo)) {}
    Backend backend() const override { return Backend::Postgres; }

  protected:
    std::unique_ptr<Connection> connect() override { return std::make_unique<PostgresConnection>(conninfo_); }

  private:
    std::string conninfo_;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string& conninfo) {
    auto database = std::make_unique<PostgresDatabase>(conninfo);
    database->withConnection([](Connection&) {});
    return database;
}

} // namespace lumora::server
