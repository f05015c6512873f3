// Found first on the include path of the wizard's rooms that never talk to
// Windows (installer/CMakeLists.txt): such a room reaches the system only
// through the wizard's actions (flow/actions.h), never through <windows.h>.
#error "this wizard room does not include <windows.h>: ask the system through WizardActions or move the code to window/, render/ or platform/"
