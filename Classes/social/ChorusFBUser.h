// The logged-in player as the social network describes them, filled pair by pair from the
// host's user record.
#pragma once

#include <string>

#include "engine/core/Ref.h"

class ChorusFBUser : public eng::Ref {
  public:
    /// A new empty record (the caller holds the only reference).
    static eng::Ptr<ChorusFBUser> create();
    /// A new record with every text field and the picture path; the full name is composed
    /// again on demand and the score starts at 0.
    eng::Ptr<ChorusFBUser> copy() const;

    /// Stores one pair of the host's record (key first): "username", "first_name",
    /// "last_name", "user_id", "hometown", "location", "token", "email", "gender"; any other
    /// key is logged and stores nothing.
    void saveData(const std::string& key, const std::string& value);

    const std::string& getUserName() const { return userName; }
    const std::string& getFirstName() const { return firstName; }
    const std::string& getLastName() const { return lastName; }
    /// The full name; when none was set it becomes first name, one space, last name (no space
    /// when either is empty).
    const std::string& getFullName();
    const std::string& getProfileID() const { return profileID; }
    const std::string& getHomeTown() const { return homeTown; }
    const std::string& getPresentLocation() const { return presentLocation; }
    const std::string& getAccessToken() const { return accessToken; }
    const std::string& getEmailID() const { return emailID; }
    const std::string& getGender() const { return gender; }
    const std::string& getPhotoPath() const { return photoPath; }
    int getScore() const { return score; }

    void setUserName(const std::string& value) { userName = value; }
    void setFirstName(const std::string& value) { firstName = value; }
    void setLastName(const std::string& value) { lastName = value; }
    void setFullName(const std::string& value) { fullName = value; }
    void setProfileID(const std::string& value) { profileID = value; }
    void setHomeTown(const std::string& value) { homeTown = value; }
    void setPresentLocation(const std::string& value) { presentLocation = value; }
    void setAccessToken(const std::string& value) { accessToken = value; }
    void setEmailID(const std::string& value) { emailID = value; }
    void setGender(const std::string& value) { gender = value; }
    void saveUserPhotoPath(const std::string& value) { photoPath = value; }
    void setScore(int value) { score = value; }

    virtual ~ChorusFBUser() = default;

  private:
    /// The field a key of the host's record fills, or nullptr for an unknown key.
    static std::string ChorusFBUser::*fieldForKey(const std::string& key);

    std::string userName;
    std::string firstName;
    std::string lastName;
    std::string fullName;
    std::string profileID;
    std::string homeTown;
    std::string presentLocation;
    std::string accessToken;
    std::string emailID;
    std::string gender;
    std::string photoPath;
    int score = 0;
};
