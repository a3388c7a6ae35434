// An ordered dictionary of texts shared by reference: the data of a request or an invitation.
// Entries keep the order they were first set in; setting an existing key replaces its value in
// place. Main thread only, like every record of the social layer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

class ChorusTextDictionary : public eng::Ref {
  public:
    using Entry = std::pair<std::string, std::string>;

    static eng::Ptr<ChorusTextDictionary> create() { return eng::make<ChorusTextDictionary>(); }

    /// Sets a value; a key already present keeps its place and gets the new value.
    void set(const std::string& key, const std::string& value);
    /// The value of a key, or nullptr when absent.
    const std::string* find(const std::string& key) const;
    /// Entries in key order (first set first).
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    virtual ~ChorusTextDictionary() = default;

  private:
    std::vector<Entry> entries_;
};
