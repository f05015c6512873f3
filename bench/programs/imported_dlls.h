#pragma once
// One function of each system DLL that the installer imports (compare with
// `objdump -p tamrik-installer.exe | grep "DLL Name"`; run.sh warns when the two
// lists differ). msvcrt comes with the C runtime, kernel32 with everything.
#define TAMRIK_FLOOR_IMPORTS                                                         \
    reinterpret_cast<const void*>(&RegCloseKey),         /* advapi32 */             \
    reinterpret_cast<const void*>(&GetStockObject),      /* gdi32 */                \
    reinterpret_cast<const void*>(&CoInitializeEx),      /* ole32 */                \
    reinterpret_cast<const void*>(&ShellExecuteW),       /* shell32 */              \
    reinterpret_cast<const void*>(&GetSystemMetrics)     /* user32 */
