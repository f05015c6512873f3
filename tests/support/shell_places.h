#pragma once
// Where an installation for the machine, or one run with administrator
// rights, writes as the shell names it: the known Program Files folder, the
// common Start menu, the public desktop and the current user's own Start
// menu. Tests whose sandbox environment points elsewhere check these and
// clean up the product's own names there, nothing else.
#include <string>

namespace tamrik::test {

std::string all_users_default_folder();     // <Program Files>\Tamrik Launcher
std::string common_start_menu_folder();     // <common Programs>\Вельмора
std::string public_desktop_folder();        // the public desktop
std::string public_desktop_shortcut();      // ...\Вельмора.lnk
std::string own_shell_start_menu_folder();  // <the user's Programs>\Вельмора

// Removes the product's folders and shortcut names from the places above.
void remove_product_from_shell_places();

}  // namespace tamrik::test
