// What the leaderboard client tells its owner. Every operation has an empty default body, so a
// receiver overrides only the groups it uses.
#pragma once

#include "engine/io/Value.h"

/// `answer` is the answer dictionary ("api", "status", "message", "result"), or null when the
/// HTTP request failed. `api` is the call's name. `status` is 1 for success, 0 for an error answer
/// or unreadable JSON, -1 for an HTTP failure.
class ScoreoidDelegate {
  public:
    virtual ~ScoreoidDelegate() = default;
    /// An answer of the score group.
    virtual void scoreCallback(const eng::Value* answer, const char* api, int& status) {
        (void)answer, (void)api, (void)status;
    }
    /// An answer of the player group.
    virtual void playerCallback(const eng::Value* answer, const char* api, int& status) {
        (void)answer, (void)api, (void)status;
    }
    /// An answer of the game group.
    virtual void gameCallback(const eng::Value* answer, const char* api, int& status) {
        (void)answer, (void)api, (void)status;
    }
    /// A login has succeeded; `answer` is the player lookup's answer.
    virtual void scoreoidAvailable(const eng::Value* answer, const char* api, int& status) {
        (void)answer, (void)api, (void)status;
    }
};
