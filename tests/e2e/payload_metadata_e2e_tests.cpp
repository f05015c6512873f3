// What Windows and Explorer read from the two payload programs: hardened
// headers, the product's version record and icon, and a manifest that asks
// for no elevation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "payload_sandbox.h"
#include "pe_image.h"
#include "version_record.h"

namespace tamrik::test {
namespace {

constexpr std::uint32_t LANGUAGE_EN_US = 1033;

// What differs between the two programs: the description is compared with the version record, the
// manifest name with the assembly identity. All other expectations are shared.
struct Program {
    const char* file;
    const char* description;
    const char* manifest_name;
};

const Program PROGRAMS[] = {
    {"VelmoraLauncher.exe", "Вельмора Лаунчер", "OrlendStudio.Velmora.Launcher"},
    {"uninstall.exe", "Удаление Вельмора Лаунчер", "OrlendStudio.Velmora.Uninstaller"},
};

// The length is passed explicitly, since resource data need not end in a null.
std::string as_text(std::span<const std::byte> data) { return {reinterpret_cast<const char*>(data.data()), data.size()}; }

TEST(PayloadMetadataE2eTests, BothProgramsCarryTheProductsVersionRecordIconAndManifest) {
    // Read once, as the reference for the icons of both programs.
    const auto installer = read_pe_image(installer_exe());
    ASSERT_TRUE(installer.has_value()) << installer.error();
    for (const Program& program : PROGRAMS) {
        SCOPED_TRACE(program.file);
        const auto image = read_pe_image(payload_bin_dir() + program.file);
        ASSERT_TRUE(image.has_value()) << image.error();

        EXPECT_EQ(image->headers.subsystem, 2) << "Windows GUI";
        // The bits are tested one at a time, so a failure prints the missing one, and further bits
        // may be set.
        for (const std::uint16_t mark : {0x0020, 0x0040, 0x0100})  // high-entropy VA, dynamic base, NX
            EXPECT_TRUE(image->headers.dll_characteristics & mark) << mark;

        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> found;
        for (const PeResource& r : image->resources) found.emplace_back(r.type, r.id, r.language);
        // Sorted so that the comparison does not depend on the order in which the image lists its
        // resources.
        std::sort(found.begin(), found.end());
        // The types are icon (3), icon group (14), version (16) and manifest (24). The whole list
        // is compared, so an extra icon size, a second language or an unexpected resource fails as
        // surely as a missing one.
        EXPECT_EQ(found, (decltype(found){{3, 1, LANGUAGE_EN_US},
                                          {14, 1, LANGUAGE_EN_US},
                                          {16, 1, LANGUAGE_EN_US},
                                          {24, 1, LANGUAGE_EN_US}}));

        // The installer's icon, image and group alike.
        for (const std::uint32_t type : {3u, 14u}) {
            const auto mine = image->resource(type, 1, LANGUAGE_EN_US);
            const auto theirs = installer->resource(type, 1, LANGUAGE_EN_US);
            // Two empty ranges compare equal, so the program's own data must be non-empty before
            // the match means anything. The four-iterator form also fails when the lengths differ.
            EXPECT_TRUE(!mine.empty() && std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end())) << type;
        }

        const auto record = parse_version_record(image->resource(16, 1, LANGUAGE_EN_US));
        ASSERT_TRUE(record.has_value()) << record.error();
        const VersionNode* string_info = record->child("StringFileInfo");
        // Exactly one string table is allowed, which also makes children[0] below valid. The null
        // test has to come first.
        ASSERT_TRUE(string_info != nullptr && string_info->children.size() == 1u);
        std::vector<std::pair<std::string, std::string>> entries;
        // Entries are kept in the order the record stores them, so a reordered, added or dropped
        // string fails the comparison.
        for (const VersionNode& e : string_info->children[0].children) entries.emplace_back(e.key, e.text());
        EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                               {"CompanyName", "Orlend Studio"},
                               {"FileDescription", program.description},
                               {"FileVersion", "1.0.5"},
                               {"ProductName", "Вельмора Лаунчер"},
                               {"ProductVersion", "1.0.5"},
                           }));

        const std::string manifest = as_text(image->resource(24, 1, LANGUAGE_EN_US));
        EXPECT_NE(manifest.find("<assemblyIdentity type=\"win32\" name=\"" + std::string(program.manifest_name) +
                                "\" version=\"1.0.5.0\""),
                  std::string::npos);
        EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos);
    }
}

}  // namespace
}  // namespace tamrik::test
