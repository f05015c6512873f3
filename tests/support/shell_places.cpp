/*
 * Joins the product's names to known folders and removes what lies at those paths. The cleanup
 * takes its folders from the same functions that tests call, so a changed name reaches both.
 */
#include "shell_places.h"

#include <windows.h>

#include <knownfolders.h>

#include "common/text.h"
#include "folder_tree.h"
#include "known_folder_path.h"

namespace tamrik::test {

std::string all_users_default_folder() {
    return join_path(known_folder_path(FOLDERID_ProgramFiles), "Tamrik Launcher");
}
std::string common_start_menu_folder() { return join_path(known_folder_path(FOLDERID_CommonPrograms), "Вельмора"); }
std::string public_desktop_folder() { return known_folder_path(FOLDERID_PublicDesktop); }
std::string public_desktop_shortcut() { return join_path(public_desktop_folder(), "Вельмора.lnk"); }
std::string own_shell_start_menu_folder() { return join_path(known_folder_path(FOLDERID_Programs), "Вельмора"); }

void remove_product_from_shell_places() {
    remove_tree(all_users_default_folder());
    remove_tree(common_start_menu_folder());
    remove_tree(own_shell_start_menu_folder());
    // Two of these names go beyond public_desktop_shortcut(). The result of DeleteFileW is
    // ignored, so a name that is not there is passed over.
    for (const char* name : {"Вельмора.lnk", "Tamrik Launcher.lnk", "Удалить Tamrik Launcher.lnk"})
        DeleteFileW(to_wide(join_path(public_desktop_folder(), name)).c_str());
}

}  // namespace tamrik::test
