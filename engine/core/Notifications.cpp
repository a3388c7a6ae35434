// Named notifications, delivered synchronously in registration order.
#include "engine/core/Notifications.h"

#include <algorithm>

namespace eng {

void NotificationCenter::addObserver(const void* owner, const std::string& name, Observer fn) {
    removeObserver(owner, name);
    entries_.push_back(Entry{owner, name, std::move(fn), false});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    auto matches = [&](const Entry& e) { return e.owner == owner && e.name == name; };
    if (posting_ > 0) {
        for (Entry& e : entries_)
            if (matches(e)) e.removed = true;
    } else {
        std::erase_if(entries_, matches);
    }
}

void NotificationCenter::removeAllObservers(const void* owner) {
    if (posting_ > 0) {
        for (Entry& e : entries_)
            if (e.owner == owner) e.removed = true;
    } else {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    Ptr<Ref> hold = keepAlive(object);
    ++posting_;
    // Entries appended by an observer are not reached: the count is fixed here. Entries are
    // copied out before the call because an observer may append (and so move the vector).
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].name != name) continue;
        Observer fn = entries_[i].fn;
        fn(object);
    }
    if (--posting_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void NotificationCenter::clear() {
    if (posting_ > 0) {
        for (Entry& e : entries_)
            e.removed = true;
    } else {
        entries_.clear();
    }
}

} // namespace eng
