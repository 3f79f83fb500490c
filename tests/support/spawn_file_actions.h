// posix_spawn's file actions, released on every path out.
#pragma once

#include <spawn.h>

namespace vellmora::testing {

class SpawnFileActions {
public:
    SpawnFileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    // A copy would have both objects destroy the same actions, so copying is off.
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    // The pointer stays owned here, so the object must outlive the posix_spawn call that uses it.
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace vellmora::testing
