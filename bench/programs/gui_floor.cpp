// The GUI floor: a GUI-subsystem program that does nothing but imports the
// system DLLs the installer imports, so its run time is what Wine costs to
// start and end a process with that import table. The functions are only
// named, never called: naming them is what puts their DLLs in the imports.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "imported_dlls.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const void* const volatile keep[] = {TAMRIK_FLOOR_IMPORTS};
    (void)keep;
    return 0;
}
