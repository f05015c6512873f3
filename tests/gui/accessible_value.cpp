// Reads the wizard's window as a screen reader does and prints the value of
// the element with the given name (UTF-8, no line break added; an editable
// text before a static text of the same name, as a field and its label), or every
// element's name, one a line: what the GUI tests use to read back text that
// was typed into the window or that it shows.
//   accessible_value.exe NAME
//   accessible_value.exe --names
// Exit code 0 when the element was found, 2 when there is no wizard window,
// 3 when no element has that name.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text, int length) {
    if (text == nullptr || length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring bstr_text(BSTR text) {
    std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: accessible_value NAME\n", stderr);
        return 1;
    }
    const HWND window = FindWindowW(L"tamrik-installer-wizard", nullptr);
    if (window == nullptr) return 2;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* client = nullptr;
    if (AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&client)) != S_OK) {
        return 2;
    }
    long count = 0;
    client->get_accChildCount(&count);
    const bool all_names = std::wstring(argv[1]) == L"--names";
    std::wstring out;
    long found = 0;
    bool found_editable = false;
    for (long child = 1; child <= count; ++child) {
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = child;
        BSTR name = nullptr;
        std::wstring text;
        if (client->get_accName(id, &name) == S_OK) text = bstr_text(name);
        if (all_names) {
            out += text + L"\n";
            continue;
        }
        if (text != argv[1] || found_editable) continue;
        VARIANT role;
        VariantInit(&role);
        const bool editable = client->get_accRole(id, &role) == S_OK && role.vt == VT_I4 &&
                              role.lVal == ROLE_SYSTEM_TEXT;
        if (found != 0 && !editable) continue;
        found = child;
        found_editable = editable;
        BSTR value = nullptr;
        out.clear();
        if (client->get_accValue(id, &value) == S_OK) out = bstr_text(value);
    }
    const std::string bytes = utf8(out.data(), static_cast<int>(out.size()));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const int code = all_names || found != 0 ? 0 : 3;
    client->Release();
    CoUninitialize();
    return code;
}
