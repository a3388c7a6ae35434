// The ordered text dictionary of the social records.
#include "social/ChorusTextDictionary.h"

// Both methods scan the entries linearly, which keeps each key unique: setting a, b, then a again
// leaves the order a, b.
void ChorusTextDictionary::set(const std::string& key, const std::string& value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(key, value);
}

const std::string* ChorusTextDictionary::find(const std::string& key) const {
    for (const auto& entry : entries_) {
        // Points into the vector, so a later set() that appends can invalidate it.
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}
