// SQLite backend: one file in WAL mode (readers never wait for the writer), statements prepared
// once per connection, reads on pooled connections and writes joined by group commit on one
// writer connection. "$n" placeholders are rewritten to SQLite's "?n".
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "storage/Database.h"
#include "storage/GroupCommit.h"

namespace lumora::server {
namespace {

std::string toSqlitePlaceholders(const std::string& sql) {
    std::string out;
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '$' && i + 1 < sql.size() && isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            out += '?';
        } else {
            out += sql[i];
        }
    }
    return out;
}

class SqliteConnection : public Connection {
  public:
    // `writer` is shared by every connection of the database: writes from this process queue on
    // it rather than in SQLite's busy handler, whose sleeps would add milliseconds to each one.
    SqliteConnection(const std::string& path, std::mutex& writer) : writer_(writer) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError("cannot open SQLite database " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        sqlite3_extended_result_codes(db_, 1);
        // A new file gets 2 KiB pages (an existing one keeps its own): a write puts each page it
        // changed into the WAL, and a player's row fills a fraction of even that, so smaller
        // pages mean less for each checkpoint to copy and wait for, and shorter waits for the
        // writes queued behind one.
        script("PRAGMA page_size=2048;");
        // WAL survives a killed process with every committed transaction; NORMAL syncs at
        // checkpoints, which loses nothing when only the process dies.
        switchToWal();
        script("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        // Checkpoints (the only writes that wait for the disk) run on the database's own thread,
        // not inside a request that happens to commit the thousandth page.
        script("PRAGMA wal_autocheckpoint=0;");
        // A WAL that a burst made large is cut back once it starts over.
        script("PRAGMA journal_size_limit=67108864;");
    }

    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    Rows query(const std::string& sql, const Params& params) override {
        sqlite3_stmt* statement = prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            if (params[i]) {
                sqlite3_bind_text(statement, index, params[i]->data(), static_cast<int>(params[i]->size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(statement, index);
            }
        }
        std::unique_lock<std::mutex> writing;
        if (!inTransaction_ && !sqlite3_stmt_readonly(statement)) writing = std::unique_lock(writer_);
        Rows rows;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            rows.columns.emplace_back(sqlite3_column_name(statement, c));
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                const int code = sqlite3_extended_errcode(db_);
                const std::string message = sqlite3_errmsg(db_);
                sqlite3_reset(statement);
                if ((code & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(message);
                throw DatabaseError("SQLite: " + message);
            }
            auto& row = rows.values.emplace_back();
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
                }
            }
        }
        if (!sqlite3_stmt_readonly(statement)) rows.changed = sqlite3_changes64(db_);
        sqlite3_reset(statement);
        return rows;
    }

    void script(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            throw DatabaseError("SQLite: " + message);
        }
    }

    void beginWrite() override {
        writer_.lock();
        try {
            script("BEGIN IMMEDIATE");
        } catch (...) {
            writer_.unlock();
            throw;
        }
        inTransaction_ = true;
    }
    void commit() override { finish("COMMIT"); }
    void rollback() override { finish("ROLLBACK"); }
    bool healthy() const override { return db_ != nullptr; }
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
    // Whether the statement may change the database (prepared here, and kept, to find out).
    bool writes(const std::string& sql) { return sqlite3_stmt_readonly(prepared(sql)) == 0; }

  private:
    // Servers starting together on a new file all switch it to WAL; where waiting for another's
    // lock could deadlock, SQLite answers "database is locked" at once instead of waiting, so the
    // switch is tried again for as long as the busy timeout would have waited.
    void switchToWal() {
        for (int attempt = 0;; ++attempt) {
            const int result = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (result == SQLITE_OK) return;
            if ((result & 0xff) != SQLITE_BUSY || attempt == 200) {
                const std::string message = sqlite3_errmsg(db_);
                sqlite3_close(db_);
                db_ = nullptr;
                throw DatabaseError("SQLite cannot use a WAL: " + message);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Ends the write transaction and lets the next writer in, also when the statement fails (a
    // failed COMMIT is rolled back so the pooled connection is clean).
    void finish(const char* statement) {
        if (!inTransaction_) return;
        inTransaction_ = false;
        try {
            script(statement);
        } catch (...) {
            if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            writer_.unlock();
            throw;
        }
        writer_.unlock();
    }

    sqlite3_stmt* prepared(const std::string& sql) {
        if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
        sqlite3_stmt* statement = nullptr;
        const std::string text = toSqlitePlaceholders(sql);
        if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK) {
            throw DatabaseError(std::string("SQLite cannot prepare a statement: ") + sqlite3_errmsg(db_));
        }
        statements_.emplace(sql, statement);
        return statement;
    }

    std::mutex& writer_;
    bool inTransaction_ = false;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(std::string path)
        : path_(std::move(path)),
          writes_([this] { return std::make_unique<SqliteConnection>(path_, writer_); }) {
        checkpointer_ = std::thread([this] { checkpointLoop(); });
    }
    ~SqliteDatabase() override {
        {
            std::lock_guard lock(stopMutex_);
            stopping_ = true;
        }
        stopSignal_.notify_all();
        checkpointer_.join();
    }
    Backend backend() const override { return Backend::Sqlite; }

    void transaction(const std::function<void(Connection&)>& work) override { writes_.run(work); }

    // Reads run at once on a pooled connection; a write joins the next group commit.
    Rows query(const std::string& sql, const Params& params) override {
        Rows rows;
        bool write = false;
        withConnection([&](Connection& connection) {
            write = static_cast<SqliteConnection&>(connection).writes(sql);
            if (!write) rows = connection.query(sql, params);
        });
        if (write) writes_.run([&](Connection& connection) { rows = connection.query(sql, params); });
        return rows;
    }

  protected:
    std::unique_ptr<Connection> connect() override {
        return std::make_unique<SqliteConnection>(path_, writer_);
    }

  private:
    // A connection that has looked at the file, so that it knows the database is in WAL mode
    // (until then a checkpoint does nothing); null when the file cannot be read yet.
    sqlite3* openForCheckpoints() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL; SELECT 1 FROM sqlite_master LIMIT 1", nullptr,
                         nullptr, nullptr) == SQLITE_OK) {
            return db;
        }
        sqlite3_close(db);
        return nullptr;
    }

    // Ten times a second a passive checkpoint moves committed pages from the WAL into the database
    // file while writes go on (it copies the pages and waits for the disk). Such a checkpoint
    // never catches up with a WAL that is written all the time, and only one that does lets the
    // next write start the WAL over, so once a second a second one follows, holding the write lock
    // for the moment it takes to copy the few pages committed meanwhile. Without that the WAL
    // would grow without end under a steady write load; more often, and the writes waiting on the
    // lock would stretch the slowest answers.
    void checkpointLoop() {
        sqlite3* db = nullptr;
        auto lastCatchUp = std::chrono::steady_clock::now();
        std::unique_lock lock(stopMutex_);
        while (!stopping_) {
            stopSignal_.wait_for(lock, std::chrono::milliseconds(100));
            // Opened here rather than at start: the file may not exist until the first connection.
            if (db == nullptr && (db = openForCheckpoints()) == nullptr) continue;
            int walFrames = 0;
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, nullptr);
            const auto now = std::chrono::steady_clock::now();
            if (walFrames > 0 && now - lastCatchUp >= std::chrono::seconds(1)) {
                std::lock_guard writing(writer_);
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                lastCatchUp = now;
            }
        }
        sqlite3_close(db);
    }

    std::string path_;
    std::mutex writer_;
    GroupCommit writes_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
    // SQLite's memory statistics take a process-wide lock on every allocation; nothing reads them.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    auto database = std::make_unique<SqliteDatabase>(path);
    database->withConnection([](Connection&) {}); // opens the file now, so a bad path fails at start
    return database;
}

} // namespace lumora::server
