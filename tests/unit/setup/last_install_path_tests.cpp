// The remembered folder read back from whatever a registry value holds: every
// type, empty, longer than the first read buffer, without a terminating NUL,
// an odd byte count, UTF-16 that is not well-formed. A sensible text or none,
// and the wizard's starting folder follows from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "setup/install_locations.h"

namespace tamrik {
namespace {

const wchar_t* const VENDOR_KEY = L"Software\\Orlend Studio\\Velmora";

// Gives the raw bytes of the UTF-16 units without adding a NUL, so each case decides whether its
// registry value is terminated.
std::vector<BYTE> units(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

// Each test starts without the vendor key. It is deleted beforehand as well as afterwards, so
// values left by an interrupted run cannot leak in; a missing key is normal, so the result is
// ignored.
class LastInstallPathTests : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, VENDOR_KEY); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, VENDOR_KEY); }

    // Writes the value with exactly the given type and bytes, creating the key if needed. Empty
    // data is passed as a null pointer with size 0.
    static void store(DWORD type, const std::vector<BYTE>& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, VENDOR_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // EXPECT rather than ASSERT, so that a failed write still reaches RegCloseKey.
        EXPECT_EQ(RegSetValueExW(key, L"LastInstallPath", 0, type, data.empty() ? nullptr : data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

TEST_F(LastInstallPathTests, EveryShapeOfValueGivesTextOrNone) {
    const std::wstring long_folder = L"D:\\" + std::wstring(5000, L'ж');          // 10 KB, past 2,048 bytes
    // Stored without a NUL this is 200,003 units or 400,006 bytes, so neither a fixed buffer nor a
    // search for a terminator would do.
    const std::wstring very_long_folder = L"E:\\" + std::wstring(200'000, L'a');  // 400 KB
    const std::wstring long_cyrillic = L"E:\\" + std::wstring(3000, L'я');
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        std::optional<std::string> text;
    };
    // The explicit lengths keep NULs that a plain literal would lose: 9 is the eight characters of
    // E:\Games plus one NUL. Strings of a REG_MULTI_SZ are joined by a newline. Three bytes hold
    // one whole unit, so the odd last byte is dropped and "E" remains. Each unpaired surrogate
    // becomes U+FFFD, written as EF BF BD, whereas env_var rejects such text. Types that are not
    // text give none even if their bytes would read as a path.
    const std::vector<Case> cases = {
        {"REG_SZ", REG_SZ, units(std::wstring(L"E:\\Games\0", 9)), "E:\\Games"},
        {"without a terminating NUL", REG_SZ, units(L"E:\\Games"), "E:\\Games"},
        {"spaces kept", REG_SZ, units(std::wstring(L"  E:\\Games  \0", 13)), "  E:\\Games  "},
        {"several NULs", REG_SZ, units(std::wstring(L"E:\\x\0\0\0\0", 8)), "E:\\x"},
        {"REG_EXPAND_SZ, not expanded", REG_EXPAND_SZ, units(std::wstring(L"%SystemDrive%\\x\0", 16)),
         "%SystemDrive%\\x"},
        {"REG_MULTI_SZ", REG_MULTI_SZ, units(std::wstring(L"C:\\a\0D:\\b\0\0", 11)), "C:\\a\nD:\\b"},
        {"empty", REG_SZ, {}, ""},
        {"only a NUL", REG_SZ, units(std::wstring(L"\0", 1)), ""},
        {"odd byte count", REG_SZ, {'E', 0, ':'}, "E"},
        {"unpaired surrogates", REG_SZ, units(std::wstring{L'C', L':', wchar_t(0xD800), L'\\', wchar_t(0xDC00)}),
         "C:\xEF\xBF\xBD\\\xEF\xBF\xBD"},
        {"longer than the first buffer", REG_SZ, units(long_folder + L'\0'), to_utf8(long_folder)},
        {"far longer, no NUL", REG_SZ, units(very_long_folder), to_utf8(very_long_folder)},
        {"REG_DWORD", REG_DWORD, {1, 0, 0, 0}, std::nullopt},
        {"REG_QWORD", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"REG_BINARY", REG_BINARY, units(L"E:\\Games"), std::nullopt},
        {"REG_NONE", REG_NONE, units(L"E:\\Games"), std::nullopt},
        // The forms as the wizard's earlier runs and other tools left them.
        {"expand string with Cyrillic, not expanded", REG_EXPAND_SZ,
         units(std::wstring(L"%SystemDrive%\\Игры\0", 19)), "%SystemDrive%\\Игры"},
        {"multi string", REG_MULTI_SZ, units(std::wstring(L"E:\\A\0E:\\B\0\0", 11)), "E:\\A\nE:\\B"},
        {"without terminator, short", REG_SZ, units(L"E:\\X"), "E:\\X"},
        {"longer than the first buffer, Cyrillic", REG_SZ, units(long_cyrillic + L'\0'), to_utf8(long_cyrillic)},
        {"binary with a terminator", REG_BINARY, units(std::wstring(L"E:\\X\0", 5)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the type and data of the same value, so the key need not be deleted
        // between rows.
        store(c.type, c.data);
        const std::optional<std::string> loaded = load_last_install_path();
        EXPECT_EQ(loaded, c.text);
        // The wizard starts there, or at the default folder for none or "".
        const std::string initial = initial_install_dir();
        // Loading tells "" from none, but both lead to the default folder. Other text is used
        // exactly as loaded, including surrounding spaces and unexpanded references.
        if (c.text && !c.text->empty()) EXPECT_EQ(initial, *c.text);
        else EXPECT_EQ(initial, default_install_dir(false));
    }
}

// Covers two ways of having nothing stored: first the key itself is missing, then it exists
// without the value.
TEST_F(LastInstallPathTests, NoKeyOrNoValueGivesNone) {
    EXPECT_EQ(load_last_install_path(), std::nullopt);
    EXPECT_EQ(initial_install_dir(), default_install_dir(false));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, VENDOR_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(load_last_install_path(), std::nullopt);
}

// SetUp removed the key, so saving has to create it. The Cyrillic folder shows that the
// conversions to and from UTF-16 match.
TEST_F(LastInstallPathTests, WhatIsSavedIsReadBack) {
    ASSERT_TRUE(save_last_install_path("D:\\Игры\\Tamrik Launcher"));
    EXPECT_EQ(load_last_install_path(), "D:\\Игры\\Tamrik Launcher");
}

}  // namespace
}  // namespace tamrik
