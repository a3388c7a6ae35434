// The connection pool shared by both backends, and transactions over it.
#include "storage/Database.h"

#include "core/Fiber.h"

namespace lumora::server {

// Row and column are bounds-checked: an index outside the result throws std::out_of_range. The
// reference points into this Rows, or for NULL to one shared empty string, so it must not outlive
// the Rows.
const std::string& Rows::text(size_t row, size_t column) const {
    static const std::string none;
    const Param& value = values.at(row).at(column);
    return value ? *value : none;
}

void Database::limitConnections(size_t count) {
    std::lock_guard lock(mutex_);
    limit_ = count;
}

std::unique_ptr<Connection> Database::acquire() {
    for (;;) {
        std::unique_ptr<Connection> connection;
        {
            std::unique_lock lock(mutex_);
            // open_ counts idle and lent connections alike. With a limit of 2 and both lent out,
            // idle_ is empty and open_ is 2, so the caller has to wait.
            if (idle_.empty() && limit_ != 0 && open_ >= limit_) {
                if (onRequestFiber()) {
                    // Unlocked before yielding, since other work on this worker may need mutex_ to
                    // return a connection.
                    lock.unlock();
                    yieldTurn();
                    continue;
                }
                released_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
            }
            if (idle_.empty()) {
                ++open_; // counted before connecting, so that the limit holds meanwhile
                break;
            }
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
        // Tested outside the lock. A dead connection is closed before its slot is given up, so the
        // limit still holds, and the loop tries again.
        if (connection->stillOpen()) return connection;
        connection.reset();
        forget();
    }
    try {
        return connect();
    } catch (...) {
        // Gives back the slot counted above; otherwise each failed connect would shrink the pool
        // for good.
        forget();
        throw;
    }
}

// A connection was closed or could not be opened.
void Database::forget() {
    {
        std::lock_guard lock(mutex_);
        --open_;
    }
    released_.notify_one();
}

void Database::release(std::unique_ptr<Connection> connection) {
    if (!connection->healthy()) {
        connection.reset();
        forget();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    released_.notify_one();
}

void Database::withConnection(const std::function<void(Connection&)>& work) {
    auto connection = acquire();
    try {
        work(*connection);
    } catch (...) {
        release(std::move(connection));
        throw;
    }
    release(std::move(connection));
}

void Database::transaction(const std::function<void(Connection&)>& work) {
    withConnection([&](Connection& connection) {
        // Outside the try: if the transaction never began, there is nothing to roll back.
        connection.beginWrite();
        try {
            work(connection);
        } catch (...) {
            try {
                // A broken connection skips the rollback; release() then drops it.
                if (connection.healthy()) connection.rollback();
            } catch (const DatabaseError&) {
                // The original failure is the one worth reporting.
            }
            throw;
        }
        connection.commit();
    });
}

Rows Database::query(const std::string& sql, const Params& params) {
    Rows rows;
    withConnection([&](Connection& connection) { rows = connection.query(sql, params); });
    return rows;
}

} // namespace lumora::server
