/*
 * Sorts system errors by code; one without a code counts as not in use.
 */
#include "system/file_replacement.h"

#include <windows.h>

namespace tamrik {

bool is_in_use(const OsError& error) {
    return error.code == ERROR_SHARING_VIOLATION || error.code == ERROR_LOCK_VIOLATION;
}

}  // namespace tamrik
