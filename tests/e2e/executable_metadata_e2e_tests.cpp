// What Windows and Explorer read from the built tamrik-installer.exe: header
// marks, manifest, version record and icon.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/text.h"
#include "embedded/assets.h"
#include "little_endian.h"
#include "pe_image.h"
#include "process_runner.h"
#include "version_record.h"

namespace tamrik::test {
namespace {

constexpr std::uint32_t LANGUAGE_EN_US = 1033;
// Size of one 128 by 128 image at 32 bits: a 40-byte header, 128 * 128 * 4 = 65536 bytes of
// colour, and a one-bit mask of 128 rows of 16 bytes = 2048. Together that is 67624. A new icon
// size or depth changes this number.
constexpr std::size_t ICON_IMAGE_BYTES = 67624;

// Copies by length, so the data needs no terminator, and a stray zero byte would stay in the
// string and show up in a comparison.
std::string as_text(std::span<const std::byte> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Parses the executable once for the whole suite and gives each test read-only access to the same
// image. Tests must not depend on one another through it.
class ExecutableMetadata : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto read = read_pe_image(installer_exe());
        ASSERT_TRUE(read.has_value()) << read.error();
        // The suite owns this object through a plain pointer; TearDownTestSuite deletes it after
        // the last test, so spans and references taken from image() must not be kept beyond a
        // test.
        image_ = new PeImage(std::move(*read));
    }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }
    static const PeImage& image() { return *image_; }

    // A record that cannot be parsed is reported here and replaced by an empty node. The caller
    // then fails on its own checks of keys and sizes instead of reading a missing value.
    static VersionNode version_record() {
        auto parsed = parse_version_record(image().resource(16, 1, LANGUAGE_EN_US));  // RT_VERSION
        EXPECT_TRUE(parsed.has_value()) << parsed.error();
        return parsed.value_or(VersionNode{});
    }

private:
    static inline PeImage* image_ = nullptr;
};

TEST_F(ExecutableMetadata, IsAHardenedGuiProgramForX64) {
    const PeHeaders& h = image().headers;
    EXPECT_EQ(h.machine, 0x8664);  // x86-64
    EXPECT_EQ(h.magic, 0x20B);     // PE32+
    EXPECT_EQ(h.subsystem, 2);     // Windows GUI: no console window of its own
    EXPECT_EQ(h.major_os_version, 6);
    EXPECT_EQ(h.minor_os_version, 0);
    EXPECT_EQ(h.major_subsystem_version, 6);
    EXPECT_EQ(h.minor_subsystem_version, 0);
    // Each bit is tested alone, so further characteristics may be set without failing. A value of
    // 0x8160, for example, contains all four: 0x8000 + 0x0100 + 0x0040 + 0x0020.
    const std::vector<std::pair<std::uint16_t, const char*>> marks = {
        {0x0020, "high-entropy address space"},
        {0x0040, "dynamic base"},
        {0x0100, "data execution prevention"},
        {0x8000, "terminal-server aware"},
    };
    for (const auto& [bit, name] : marks) EXPECT_TRUE(h.dll_characteristics & bit) << name;
    // A dynamic base without relocations would still load at its fixed address.
    EXPECT_GT(h.base_relocation_size, 0u);
}

TEST_F(ExecutableMetadata, CarriesExactlyManifestVersionAndIconAsResourceOneInEnglishUs) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> found;
    for (const PeResource& r : image().resources) found.emplace_back(r.type, r.id, r.language);
    // Tuples sort by type, then id, then language, which makes the comparison independent of the
    // order in which the resources were read. An added, missing or repeated resource still fails.
    std::sort(found.begin(), found.end());
    const decltype(found) expected = {
        {3, 1, LANGUAGE_EN_US},   // RT_ICON
        {14, 1, LANGUAGE_EN_US},  // RT_GROUP_ICON
        {16, 1, LANGUAGE_EN_US},  // RT_VERSION
        {24, 1, LANGUAGE_EN_US},  // RT_MANIFEST
    };
    EXPECT_EQ(found, expected);
}

TEST_F(ExecutableMetadata, ManifestRunsAsInvokerWithPerMonitorDpiAwareness) {
    const std::string manifest = as_text(image().resource(24, 1, LANGUAGE_EN_US));
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
        "  <assemblyIdentity type=\"win32\" name=\"OrlendStudio.Velmora.Setup\" version=\"1.0.5.0\" "
        "processorArchitecture=\"*\"/>\n"
        "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
        "    <security>\n"
        "      <requestedPrivileges>\n"
        "        <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\n"
        "      </requestedPrivileges>\n"
        "    </security>\n"
        "  </trustInfo>\n"
        "  <compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">\n"
        "    <application>\n"
        "      <!-- Windows 10 and 11 -->\n"
        "      <supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>\n"
        "      <!-- Windows 8.1 -->\n"
        "      <supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>\n"
        "      <!-- Windows 8 -->\n"
        "      <supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>\n"
        "      <!-- Windows 7 -->\n"
        "      <supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>\n"
        "      <!-- Windows Vista -->\n"
        "      <supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>\n"
        "    </application>\n"
        "  </compatibility>\n"
        "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
        "    <windowsSettings>\n"
        "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/PM</dpiAware>\n"
        "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2</dpiAwareness>\n"
        "    </windowsSettings>\n"
        "  </application>\n"
        "</assembly>\n";
    EXPECT_EQ(manifest, expected);
}

TEST_F(ExecutableMetadata, VersionFixedPartIsTheProductVersionOfAnApplication) {
    const VersionNode root = version_record();
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    // The structure is 13 fields of 4 bytes. The size is a fatal check because the reads below go
    // up to offset 48 and need all 52 bytes.
    ASSERT_EQ(root.value.size(), 52u);  // VS_FIXEDFILEINFO
    const std::span<const std::byte> fixed = root.value;
    EXPECT_EQ(le32(fixed, 0), 0xFEEF04BDu);  // signature
    // Each half packs two numbers, the major one in the upper 16 bits: 0x00010000 is 1 and 0,
    // 0x00050000 is 5 and 0. Together they give 1.0.5.0.
    const std::uint32_t version_ms = 0x00010000;  // 1.0
    const std::uint32_t version_ls = 0x00050000;  // 5.0
    EXPECT_EQ(le32(fixed, 8), version_ms) << "file version";
    EXPECT_EQ(le32(fixed, 12), version_ls) << "file version";
    EXPECT_EQ(le32(fixed, 16), version_ms) << "product version";
    EXPECT_EQ(le32(fixed, 20), version_ls) << "product version";
    // The mask says which flag bits are meaningful; with the flags themselves at 0, the build is
    // marked neither as debug nor as prerelease.
    EXPECT_EQ(le32(fixed, 24), 0x3Fu) << "flags mask";
    EXPECT_EQ(le32(fixed, 28), 0u) << "flags";
    EXPECT_EQ(le32(fixed, 32), 0x00040004u) << "VOS_NT_WINDOWS32";
    EXPECT_EQ(le32(fixed, 36), 1u) << "VFT_APP";
    EXPECT_EQ(le32(fixed, 40), 0u) << "subtype";
    EXPECT_EQ(le32(fixed, 44), 0u) << "file date";
    EXPECT_EQ(le32(fixed, 48), 0u) << "file date";
}

TEST_F(ExecutableMetadata, VersionStringTableHoldsExactlyTheFiveProductEntries) {
    const VersionNode root = version_record();
    std::vector<std::string> blocks;
    for (const VersionNode& c : root.children) blocks.push_back(c.key);
    // The order of the two blocks is checked along with their names.
    EXPECT_EQ(blocks, (std::vector<std::string>{"StringFileInfo", "VarFileInfo"}));

    const VersionNode* string_info = root.child("StringFileInfo");
    ASSERT_NE(string_info, nullptr);
    ASSERT_EQ(string_info->children.size(), 1u);
    const VersionNode& table = string_info->children[0];
    // The key is two 16-bit hex numbers: language 0000 and code page 04b0, which is 4 * 256 + 176
    // = 1200. It must agree with the Translation value checked below, because readers build the
    // table's name from that pair.
    EXPECT_EQ(table.key, "000004b0");

    std::vector<std::pair<std::string, std::string>> entries;
    for (const VersionNode& e : table.children) {
        // Both the text type and the closing zero matter: a reader given only a pointer to the
        // value finds its end by that zero.
        EXPECT_TRUE(e.is_text && e.text_is_terminated()) << e.key;
        entries.emplace_back(e.key, e.text());
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CompanyName", "Orlend Studio"},
        {"FileDescription", "Вельмора Лаунчер"},
        {"FileVersion", "1.0.5"},
        {"ProductName", "Вельмора Лаунчер"},
        {"ProductVersion", "1.0.5"},
    };
    EXPECT_EQ(entries, expected);

    const VersionNode* var_info = root.child("VarFileInfo");
    ASSERT_NE(var_info, nullptr);
    ASSERT_EQ(var_info->children.size(), 1u);
    const VersionNode& translation = var_info->children[0];
    EXPECT_EQ(translation.key, "Translation");
    // Four bytes are exactly one language and code page pair, so only one string table is
    // announced.
    ASSERT_EQ(translation.value.size(), 4u);
    EXPECT_EQ(le16(translation.value, 0), 0) << "language neutral";
    EXPECT_EQ(le16(translation.value, 2), 1200) << "Unicode";
}

// The same values through the system's own version reader, as Explorer's
// properties page gets them.
TEST_F(ExecutableMetadata, SystemVersionReaderSeesTheProductStrings) {
    // The search flag limits loading to the system folder, so a version.dll beside the test
    // program or in the current folder is not picked up.
    HMODULE version_dll = LoadLibraryExW(L"version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(version_dll, nullptr);
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    auto function = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(version_dll, name)); };
    const auto get_size = reinterpret_cast<SizeFn>(function("GetFileVersionInfoSizeW"));
    const auto get_info = reinterpret_cast<InfoFn>(function("GetFileVersionInfoW"));
    const auto query = reinterpret_cast<QueryFn>(function("VerQueryValueW"));
    ASSERT_TRUE(get_size && get_info && query);

    const std::wstring exe = to_wide(installer_exe());
    DWORD ignored = 0;
    // A size of 0 means that the system found no version record or could not read the file. The
    // second argument is required by the function, but its result carries no information.
    const DWORD size = get_size(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<std::byte> block(size);
    ASSERT_TRUE(get_info(exe.c_str(), 0, size, block.data()));

    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"CompanyName", L"Orlend Studio"},
        {L"FileDescription", L"Вельмора Лаунчер"},
        {L"FileVersion", L"1.0.5"},
        {L"ProductName", L"Вельмора Лаунчер"},
        {L"ProductVersion", L"1.0.5"},
    };
    for (const auto& [key, value] : cases) {
        void* text = nullptr;
        UINT length = 0;
        // The middle part names the string table by language and code page, so it has to change if
        // the table's key does.
        const std::wstring path = L"\\StringFileInfo\\000004b0\\" + key;
        ASSERT_TRUE(query(block.data(), path.c_str(), &text, &length)) << to_utf8(key);
        // The returned pointer leads into block, which therefore has to stay alive and unchanged.
        // The text is read up to its terminator; length is only there because the call demands it.
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text)), value) << to_utf8(key);
    }
    FreeLibrary(version_dll);
}

TEST_F(ExecutableMetadata, IconGroupHoldsOne128PixelBitmapImage) {
    const std::span<const std::byte> group = image().resource(14, 1, LANGUAGE_EN_US);
    // A 6-byte directory followed by one 14-byte entry. This fatal check covers the subspan and
    // the fixed offsets used below.
    ASSERT_EQ(group.size(), 6u + 14u);  // GRPICONDIR with one entry
    EXPECT_EQ(le16(group, 0), 0);
    EXPECT_EQ(le16(group, 2), 1) << "icon, not cursor";
    EXPECT_EQ(le16(group, 4), 1) << "image count";
    const std::span<const std::byte> entry = group.subspan(6);
    EXPECT_EQ(std::to_integer<int>(entry[0]), 128) << "width";
    EXPECT_EQ(std::to_integer<int>(entry[1]), 128) << "height";
    EXPECT_EQ(std::to_integer<int>(entry[2]), 0) << "palette colours";
    EXPECT_EQ(le16(entry, 4), 1) << "planes";
    EXPECT_EQ(le16(entry, 6), 32) << "bits per pixel";
    EXPECT_EQ(le32(entry, 8), ICON_IMAGE_BYTES);
    // In an executable the entry ends with the 16-bit id of the RT_ICON resource, where an .ico
    // file stores a 32-bit file offset. It must match the id used to fetch the image below.
    EXPECT_EQ(le16(entry, 12), 1) << "icon resource id";

    const std::span<const std::byte> icon = image().resource(3, 1, LANGUAGE_EN_US);
    ASSERT_EQ(icon.size(), ICON_IMAGE_BYTES);
    // Bitmap form: a BITMAPINFOHEADER whose height counts colour and mask.
    EXPECT_EQ(le32(icon, 0), 40u);
    EXPECT_EQ(le32(icon, 4), 128u);
    // 128 colour rows plus 128 mask rows; the group entry above gives the visible height only.
    EXPECT_EQ(le32(icon, 8), 256u);
    EXPECT_EQ(le16(icon, 14), 32);
    EXPECT_EQ(le32(icon, 16), 0u) << "uncompressed";
}

TEST_F(ExecutableMetadata, WindowIconFileHoldsTheExecutableIconImage) {
    const std::span<const std::byte> ico = window_icon_ico();
    // An .ico file with one image starts with a 6-byte directory and a 16-byte entry, so the image
    // begins at 22. The entry's offset field lies at 6 + 12 = 18.
    ASSERT_EQ(ico.size(), 22u + ICON_IMAGE_BYTES);
    ASSERT_EQ(le32(ico, 18), 22u) << "image offset";
    const std::span<const std::byte> icon = image().resource(3, 1, LANGUAGE_EN_US);
    ASSERT_EQ(icon.size(), ICON_IMAGE_BYTES);
    // The three-argument form of std::equal does not check the length of the second range. The two
    // size checks above guarantee that exactly as many bytes follow offset 22 as the resource
    // holds.
    EXPECT_TRUE(std::equal(icon.begin(), icon.end(), ico.begin() + 22));
}

}  // namespace
}  // namespace tamrik::test
