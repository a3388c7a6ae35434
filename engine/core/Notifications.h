// Named, synchronous notifications: observers keyed by an owner and a name, called in the
// order they were added. Observers removed during a post are not called afterwards; observers
// added during a post are first called by the next post.
#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class NotificationCenter {
  public:
    using Observer = std::function<void(Ref* object)>;

    /// Adds an observer; an owner has at most one observer per name (a second one replaces it).
    void addObserver(const void* owner, const std::string& name, Observer fn);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    /// Calls every observer of `name` with `object` (retained during the post).
    void post(const std::string& name, Ref* object = nullptr);
    /// Drops every observer (tests, reset).
    void clear();

  private:
    struct Entry {
        const void* owner;
        std::string name;
        Observer fn;
        bool removed;
    };
    std::vector<Entry> entries_;
    int posting_ = 0;
};

} // namespace eng
