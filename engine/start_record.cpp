#include "start_record.h"

#include <cstring>

namespace vellmora {

void StartRecord::wipe_password() {
    if (!password) return;
    // Plain memset may be dropped as a dead store right before the string is
    // destroyed; explicit_bzero is guaranteed to stay.
    explicit_bzero(password->data(), password->size());
    password.reset();
}

}  // namespace vellmora
