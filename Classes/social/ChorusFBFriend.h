// One friend of the player as the social network describes them: an entry of the friends' score
// list, and the sender of a request. Filled pair by pair from the host's key/value texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

class ChorusFBFriend : public eng::Ref {
  public:
    /// A new empty record.
    static eng::Ptr<ChorusFBFriend> create();
    /// A new record with all five fields of this one.
    eng::Ptr<ChorusFBFriend> copy() const;

    /// Stores one pair of the host's text (value first): "name", "user_id", "installed" (true
    /// only for "1"), "score" (0 when not a number); any other key is logged and skipped.
    void saveData(const std::string& value, const std::string& key);

    const std::string& getName() const { return name; }
    const std::string& getFBID() const { return id; }
    int32_t getScore() const { return score; }
    bool isInstalled() const { return installed; }
    const std::string& getPhotoPath() const { return photoPath; }

    void setName(const std::string& value) { name = value; }
    void setID(const std::string& value) { id = value; }
    void setScore(int32_t value) { score = value; }
    void setInstalled(bool value) { installed = value; }
    void setPhotoPath(const std::string& value) { photoPath = value; }

    virtual ~ChorusFBFriend() = default;

  private:
    std::string name;
    std::string id;
    std::string photoPath;
    bool installed = false;
    int32_t score = 0;
};

/// A list of friends handed to a delegate (the list belongs to whoever made it).
using ChorusFBFriendList = std::vector<eng::Ptr<ChorusFBFriend>>;

/// The text as a 32-bit integer: optional sign and digits, nothing else; 0 otherwise.
int32_t chorusTextToInt(const std::string& text);
