/*
 * Elevation is required for the shell's folders, but is not sufficient alone.
 */
#include "common/folder_source.h"

namespace tamrik {

FolderSource folder_source(bool all_users, bool elevated_copy, bool elevated) {
    return elevated && (all_users || elevated_copy) ? FolderSource::Shell : FolderSource::Environment;
}

}  // namespace tamrik
