/*
 * Tests the setup rules that pick the default install folder and judge whether a drive has enough
 * space, mostly as tables of inputs and expected results. Folder rules run twice: against a fake
 * environment from lookup_in, then against real process variables changed through ScopedEnv, which
 * restores them when the test ends. Space tests follow one chain: bytes become whole mebibytes, an
 * archive's entry total becomes the required space, and that plus a margin is compared with the
 * free space. Archives are built in memory by make_zip or taken from the embedded payload.
 */
#include "setup/install_locations.h"

#include <windows.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

#include "embedded/payload.h"
#include "system/environment.h"

namespace tamrik {
namespace {

// Feeds the edge rows of the space tables, where careless addition would wrap around to a small
// number.
constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();

// The map is moved into the closure, so the returned lookup owns its variables and can outlive the
// argument. A variable set to "" yields an empty string and a missing one yields nullopt; the
// expansion cases depend on that difference. Unlike the process environment, names here are
// case-sensitive.
EnvLookup lookup_in(std::map<std::string, std::string, std::less<>> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        if (auto it = vars.find(name); it != vars.end()) return it->second;
        return std::nullopt;
    };
}

// References pair up from the left, and a closing "%" is not reused as an opening one. So
// "%A%%UNSET%%B%" splits into three: "va", the unknown name kept with its percent signs, and "vb".
// A set but empty variable vanishes, while "%%" stays as it is.
TEST(InstallLocationsTests, ExpandEnvRefs) {
    const auto env = lookup_in({{"SystemDrive", "C:"},
                                {"A", "va"},
                                {"B", "vb"},
                                {"PCT", "%A%"},
                                {"EMPTY", ""},
                                {"ПАПКА", "D:\\Игры"}});
    const std::pair<std::string, std::string> cases[] = {
        {"%SystemDrive%\\Games\\Tamrik Launcher", "C:\\Games\\Tamrik Launcher"},
        {"%UNSET_NAME%\\x", "%UNSET_NAME%\\x"},
        {"%%", "%%"},
        {"a%%b", "a%%b"},
        {"%PCT%", "%A%"},  // a substituted value is not expanded again
        {"%A%%B%", "vavb"},
        {"%A%%UNSET%%B%", "va%UNSET%vb"},
        {"x%EMPTY%y", "xy"},
        {"%ПАПКА%\\Вельмора", "D:\\Игры\\Вельмора"},
        {"no references", "no references"},
        {"", ""},
        // a "%" without a closing one keeps the rest as written
        {"50%", "50%"},
        {"C:\\%A", "C:\\%A"},
        {"%A%\\%B", "va\\%B"},
        {"%", "%"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(expand_env_refs(text, env), expected) << text;
}

// A per-user install takes the first of SystemDrive, USERPROFILE and a fixed C:\Users\Default,
// then adds Games. An install for all users looks at ProgramFiles alone before its fixed fallback,
// which is why the row with SystemDrive set to D: still expects C:\Program Files. A trailing
// backslash in a variable must not be doubled.
TEST(InstallLocationsTests, DefaultInstallDir) {
    struct Case {
        bool all_users;
        std::map<std::string, std::string, std::less<>> env;
        std::string expected;
    };
    const Case cases[] = {
        {false, {{"SystemDrive", "C:"}}, "C:\\Games\\Tamrik Launcher"},
        {false, {{"SystemDrive", "E:"}, {"USERPROFILE", "D:\\Users\\Ann"}}, "E:\\Games\\Tamrik Launcher"},
        {false, {{"USERPROFILE", "D:\\Users\\Ann"}}, "D:\\Users\\Ann\\Games\\Tamrik Launcher"},
        {false, {{"USERPROFILE", "D:\\Users\\Ann\\"}}, "D:\\Users\\Ann\\Games\\Tamrik Launcher"},
        {false, {{"USERPROFILE", "D:\\Пользователи\\Аня"}},
         "D:\\Пользователи\\Аня\\Games\\Tamrik Launcher"},
        {false, {}, "C:\\Users\\Default\\Games\\Tamrik Launcher"},
        {false, {{"ProgramFiles", "C:\\Program Files"}}, "C:\\Users\\Default\\Games\\Tamrik Launcher"},
        {true, {{"ProgramFiles", "C:\\Program Files"}}, "C:\\Program Files\\Tamrik Launcher"},
        {true, {{"ProgramFiles", "D:\\Apps\\"}}, "D:\\Apps\\Tamrik Launcher"},
        {true, {{"SystemDrive", "D:"}}, "C:\\Program Files\\Tamrik Launcher"},
        {true, {}, "C:\\Program Files\\Tamrik Launcher"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(default_install_dir(c.all_users, lookup_in(c.env)), c.expected) << c.expected;
}

// Sets or removes process environment variables for one test and puts the
// earlier values back afterwards.
class ScopedEnv {
public:
    // The old value is saved on the first call for a name and not again. A test may set
    // SystemDrive three times, and saving later would record a test value as the original.
    void set(const wchar_t* name, const wchar_t* value) {
        if (!saved_.count(name)) {
            // Room for the longest value Windows allows, 32,767 characters, plus its NUL, so n is
            // the length of the value and not a required buffer size.
            wchar_t buffer[32768];
            const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
            // A length of 0 can mean an empty or a missing variable, so the last error decides
            // between "" and nullopt.
            saved_[name] = n || GetLastError() != ERROR_ENVVAR_NOT_FOUND
                               ? std::optional<std::wstring>(std::wstring(buffer, n))
                               : std::nullopt;
        }
        SetEnvironmentVariableW(name, value);
    }
    // Runs even when a failed ASSERT leaves the test early. A null value removes a variable that
    // did not exist before.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_)
            SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    std::map<std::wstring, std::optional<std::wstring>> saved_;
};

// 0xD800 opens a surrogate pair but ':' cannot complete it, so the text is not valid UTF-16. The
// final 0 is needed because it is passed as a C string.
const wchar_t UNPAIRED[] = {L'C', 0xD800, L':', 0};

TEST(InstallLocationsTests, ProcessEnvironmentVariables) {
    ScopedEnv env;
    env.set(L"TAMRIK_TEST_SET", L"D:\\Игры");
    env.set(L"TAMRIK_TEST_EMPTY", L"");
    env.set(L"TAMRIK_TEST_UNPAIRED", UNPAIRED);
    // Null removes the variable, so one inherited from the shell cannot upset the check below.
    env.set(L"TAMRIK_TEST_UNSET", nullptr);
    std::wstring long_value(5000, L'ж');
    env.set(L"TAMRIK_TEST_LONG", long_value.c_str());

    EXPECT_EQ(env_var("TAMRIK_TEST_SET"), "D:\\Игры");
    EXPECT_EQ(env_var("tamrik_test_set"), "D:\\Игры");  // names are case-insensitive
    EXPECT_EQ(env_var("TAMRIK_TEST_EMPTY"), "");
    EXPECT_EQ(env_var("TAMRIK_TEST_UNPAIRED"), std::nullopt);
    EXPECT_EQ(env_var("TAMRIK_TEST_UNSET"), std::nullopt);
    // Each of the 5,000 letters takes two bytes in UTF-8, hence 10,000. The length also shows that
    // a long value is not cut off.
    EXPECT_EQ(env_var("TAMRIK_TEST_LONG")->size(), 10000u);
    EXPECT_EQ(env_var(""), std::nullopt);
    // Without a lookup argument the process environment is used. A value that cannot be converted
    // counts as unset, so its reference stays as written.
    EXPECT_EQ(expand_env_refs("%TAMRIK_TEST_SET%\\x %TAMRIK_TEST_UNPAIRED%"),
              "D:\\Игры\\x %TAMRIK_TEST_UNPAIRED%");
}

// The variables are spoiled step by step, so each pair of checks falls through to a later
// fallback: first the drive, then the profile, then the fixed paths.
TEST(InstallLocationsTests, DefaultInstallDirFromTheProcessEnvironment) {
    ScopedEnv env;
    env.set(L"SystemDrive", L"E:");
    env.set(L"ProgramFiles", L"E:\\Program Files");
    EXPECT_EQ(default_install_dir(false), "E:\\Games\\Tamrik Launcher");
    EXPECT_EQ(default_install_dir(true), "E:\\Program Files\\Tamrik Launcher");

    // Values that are not valid Unicode count as unset.
    env.set(L"SystemDrive", UNPAIRED);
    env.set(L"USERPROFILE", L"D:\\Users\\Ann");
    env.set(L"ProgramFiles", UNPAIRED);
    EXPECT_EQ(default_install_dir(false), "D:\\Users\\Ann\\Games\\Tamrik Launcher");
    EXPECT_EQ(default_install_dir(true), "C:\\Program Files\\Tamrik Launcher");

    env.set(L"SystemDrive", nullptr);
    env.set(L"USERPROFILE", UNPAIRED);
    env.set(L"ProgramFiles", nullptr);
    EXPECT_EQ(default_install_dir(false), "C:\\Users\\Default\\Games\\Tamrik Launcher");
    EXPECT_EQ(default_install_dir(true), "C:\\Program Files\\Tamrik Launcher");
}

// Only an ASCII letter directly followed by a colon at the start names a drive, and it comes back
// in upper case. Network shares, relative paths and "/d:/x" fall back to C:\.
TEST(InstallLocationsTests, SpaceRootIsTheDriveLetterOrC) {
    const std::pair<std::string, std::string> cases[] = {
        {"d:\\games", "D:\\"},  {"D:", "D:\\"},         {"z:relative", "Z:\\"},
        {"C:\\", "C:\\"},       {"\\\\server\\share", "C:\\"}, {"games\\x", "C:\\"},
        {"", "C:\\"},           {"D", "C:\\"},          {"1:\\x", "C:\\"},
        {"Ж:\\x", "C:\\"},      {":\\x", "C:\\"},       {"/d:/x", "C:\\"},
    };
    for (const auto& [folder, root] : cases) EXPECT_EQ(space_root(folder), root) << folder;
}

TEST(InstallLocationsTests, FreeSpaceOfExistingAndMissingDrives) {
    // The folder need not exist, because space belongs to the drive. Amounts differ between
    // machines, so only the presence of a value is checked.
    EXPECT_TRUE(free_space_mb("C:\\no\\such\\folder").has_value());
    EXPECT_TRUE(free_space_mb("c:").has_value());
    EXPECT_TRUE(free_space_mb("").has_value());
    EXPECT_TRUE(free_space_mb("\\\\server\\share").has_value());
    EXPECT_EQ(free_space_mb("Q:\\x"), std::nullopt);  // the test prefix maps only C: and Z:
}

// 14,427,568 bytes are about 13.76 MiB and give 13; 2,097,151 is one byte short of 2 MiB and gives
// 1.
TEST(InstallLocationsTests, SpaceIsRoundedDownToWholeMebibytes) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 0}, {1'048'575, 0}, {1'048'576, 1}, {2'097'151, 1}, {14'427'568, 13}, {MAX, MAX / 1'048'576},
    };
    for (const auto& [bytes, mb] : cases) EXPECT_EQ(bytes_to_mb(bytes), mb) << bytes;
}

// A total of 0 yields the fallback, while a non-zero total below 1 MiB is raised to 1. Larger
// totals round down as in bytes_to_mb.
TEST(InstallLocationsTests, RequiredSpaceFromTheEntryTotal) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, REQUIRED_SPACE_FALLBACK_MB}, {1, 1}, {1'048'575, 1}, {1'048'576, 1},
        {14'427'568, 13},                {MAX, MAX / 1'048'576},
    };
    for (const auto& [bytes, mb] : cases) EXPECT_EQ(required_mb_from_bytes(bytes), mb) << bytes;
    EXPECT_EQ(REQUIRED_SPACE_FALLBACK_MB, 6u);
}

// Space is low when free is less than required plus 32: for 13 the limit is 45, so 44 is low and
// 45 is not. Unknown free space is not low. The sum must stop at MAX: wrapped, MAX + 32 would be
// 31, and the row with MAX - 1 free would wrongly pass as enough.
TEST(InstallLocationsTests, SpaceIsLowBelowRequiredPlusMargin) {
    struct Case {
        std::optional<std::uint64_t> free;
        std::uint64_t required;
        bool low;
    };
    const Case cases[] = {
        {44, 13, true},  {45, 13, false},        {std::nullopt, 13, false}, {0, 0, true},
        {31, 0, true},   {32, 0, false},         {0, MAX, true},            {MAX - 1, MAX, true},
        {MAX, MAX, false}, {std::nullopt, MAX, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(space_is_low(c.free, c.required), c.low)
            << c.free.value_or(999) << " " << c.required;
    EXPECT_EQ(LOW_SPACE_MARGIN_MB, 32u);
}

// A ZIP archive built in memory by the archive library itself.
std::vector<std::byte> make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the buffer; this extra one keeps it readable
    // afterwards and is released at the end.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // The library neither copies nor frees this data and reads it in zip_close, so entries
        // must stay alive until then.
        zip_source_t* content = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (name.ends_with('/')) zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        else zip_file_add(archive, name.c_str(), content, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    std::vector<std::byte> bytes;
    if (zip_source_open(buffer) == 0) {
        std::byte chunk[65536];
        zip_int64_t n = 0;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

std::vector<std::byte> bytes_of(std::string_view text) {
    const auto* p = reinterpret_cast<const std::byte*>(text.data());
    return {p, p + text.size()};
}

TEST(InstallLocationsTests, RequiredSpaceOfArchiveFixtures) {
    // End-of-central-directory record alone: a valid archive without entries.
    const auto empty = bytes_of(std::string_view("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));
    const auto small = make_zip({{"a.txt", std::string(1000, 'a')}, {"b.txt", "b"}});
    // The files total 3,145,729 bytes, one over 3 MiB. Rounding each file before adding would give
    // 2, so the sum must come first.
    const auto sized = make_zip({{"sub/", ""},
                                 {"sub/big.bin", std::string(3 * 1'048'576 - 1, '\0')},
                                 {"tail.bin", std::string(2, 'x')}});
    const auto zero_sized = make_zip({{"sub/", ""}, {"empty.txt", ""}});
    // Cutting 10 bytes damages the 22-byte end record, so the archive cannot be opened and the
    // fallback applies.
    std::vector<std::byte> truncated = small;
    truncated.resize(truncated.size() - 10);

    ASSERT_FALSE(small.empty());
    EXPECT_EQ(required_space_mb(empty), 6u);
    EXPECT_EQ(required_space_mb(small), 1u);
    EXPECT_EQ(required_space_mb(sized), 3u);
    EXPECT_EQ(required_space_mb(zero_sized), 6u);
    EXPECT_EQ(required_space_mb(truncated), 6u);
    EXPECT_EQ(required_space_mb(bytes_of("not an archive at all")), 6u);
    EXPECT_EQ(required_space_mb(std::span<const std::byte>()), 6u);
}

// The embedded payload measured with the archive library directly.
TEST(InstallLocationsTests, RequiredSpaceOfThePayload) {
    const auto bytes = payload_zip();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    std::uint64_t total = 0;
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
        // The name belongs to the archive, so it is copied before zip_close.
        names.push_back(stat.name);
        total += stat.size;
    }
    zip_close(archive);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "VelmoraLauncher.exe");
    EXPECT_EQ(names[1], "uninstall.exe");
    EXPECT_EQ(required_space_mb(), std::max<std::uint64_t>(total / 1'048'576, 1));
}

}  // namespace
}  // namespace tamrik
