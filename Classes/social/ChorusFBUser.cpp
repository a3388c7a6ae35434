// The player record and its key table.
#include "social/ChorusFBUser.h"

#include "engine/io/Log.h"

namespace {
// The record's keys in field order (the copy walks them too).
constexpr const char* kUserKeys[] = {"username", "first_name", "last_name", "user_id", "hometown",
                                     "location", "token",      "email",     "gender"};
} // namespace

std::string ChorusFBUser::*ChorusFBUser::fieldForKey(const std::string& key) {
    static std::string ChorusFBUser::*const fields[] = {
        &ChorusFBUser::userName,    &ChorusFBUser::firstName, &ChorusFBUser::lastName,
        &ChorusFBUser::profileID,   &ChorusFBUser::homeTown,  &ChorusFBUser::presentLocation,
        &ChorusFBUser::accessToken, &ChorusFBUser::emailID,   &ChorusFBUser::gender,
    };
    for (size_t i = 0; i < std::size(kUserKeys); ++i) {
        if (key == kUserKeys[i]) return fields[i];
    }
    return nullptr;
}

eng::Ptr<ChorusFBUser> ChorusFBUser::create() {
    return eng::make<ChorusFBUser>();
}

eng::Ptr<ChorusFBUser> ChorusFBUser::copy() const {
    auto other = create();
    for (const char* key : kUserKeys)
        other->saveData(key, this->*fieldForKey(key));
    other->photoPath = photoPath;
    return other;
}

void ChorusFBUser::saveData(const std::string& key, const std::string& value) {
    const auto field = fieldForKey(key);
    if (!field) {
        eng::log("Unrecognized Key while saving the user data.");
        return;
    }
    this->*field = value;
}

const std::string& ChorusFBUser::getFullName() {
    // A one-word name has an empty part: no separator then, so "Anna" is not shown as "Anna ".
    if (fullName.empty())
        fullName = firstName.empty() || lastName.empty() ? firstName + lastName : firstName + " " + lastName;
    return fullName;
}
