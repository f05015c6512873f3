// Archives that no honest writer makes, run through the extraction steps in
// the pipeline's order into a target inside a sandbox: every entry name that
// tries to leave the target, broken structure and broken data. Each ends with
// its exact error or the skip, and nothing appears outside the target: not in
// the sandbox, not in any folder above the target, not at a drive root.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <variant>

#include "common/text.h"
#include "folder_tree.h"
#include "setup/extraction.h"
#include "system/error_text.h"
#include "system/win_error.h"
#include "temp_folder.h"
#include "zip_fixture.h"

namespace tamrik {
namespace {

using test::path_exists;
using test::Bytes;
using test::Method;
using test::ZipFixture;
using test::Tree;
using test::read_text;
using test::read_tree;
using test::write_text;

Tree without_prefix(Tree tree, const std::string& prefix) {
    std::erase_if(tree, [&](const auto& entry) { return entry.first.starts_with(prefix); });
    return tree;
}

// Every folder from the path's parent up to its drive root.
std::vector<std::string> ancestors(std::string path) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t cut = path.find_last_of('\\');
        if (cut == std::string::npos || cut < 2) break;
        path.resize(cut);
        out.push_back(path.size() == 2 ? path + "\\" : path);
    }
    return out;
}

// The name every escaping entry carries, so its landing place can be searched.
constexpr const char* ESCAPE = "escaped-by-archive.txt";

// Where an escaping entry could land outside the sandbox: the folders above
// the target and the roots of the drives Wine maps (Z: is the Linux root).
std::vector<std::string> escape_landing_places(const std::string& target) {
    std::vector<std::string> places;
    for (const std::string& folder : ancestors(target)) places.push_back(join_path(folder, ESCAPE));
    for (const char* root : {"C:\\", "Z:\\", "Z:\\tmp\\", "C:\\users\\", "C:\\windows\\"})
        places.push_back(std::string(root) + ESCAPE);
    return places;
}

// Byte edits of the structures no writer would produce. Offsets are those of
// the published ZIP format.
std::size_t find_signature(const Bytes& bytes, std::string_view signature, int nth = 0) {
    const std::string text = test::to_string(bytes);
    std::size_t at = text.find(signature);
    for (int i = 0; i < nth && at != std::string::npos; ++i) at = text.find(signature, at + 4);
    if (at == std::string::npos) throw std::runtime_error("signature not found");
    return at;
}
void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = std::byte(value & 0xFF);
    bytes.at(at + 1) = std::byte(value >> 8);
}
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = std::byte((value >> (8 * i)) & 0xFF);
}
constexpr std::string_view LOCAL = "PK\x03\x04";
constexpr std::string_view CENTRAL = "PK\x01\x02";
constexpr std::string_view END = "PK\x05\x06";

// Sizes of an entry as both headers declare them.
void set_sizes(Bytes& bytes, int entry, std::optional<std::uint32_t> compressed, std::uint32_t uncompressed) {
    const std::size_t local = find_signature(bytes, LOCAL, entry);
    const std::size_t central = find_signature(bytes, CENTRAL, entry);
    if (compressed) {
        put32(bytes, local + 18, *compressed);
        put32(bytes, central + 20, *compressed);
    }
    put32(bytes, local + 22, uncompressed);
    put32(bytes, central + 24, uncompressed);
}
void set_entry_count(Bytes& bytes, std::uint16_t count) {
    const std::size_t end = bytes.size() - 22;  // no archive comment
    if (test::to_string(bytes).substr(end, 4) != END) throw std::runtime_error("no end record");
    put16(bytes, end + 8, count);
    put16(bytes, end + 10, count);
}

std::string io_text(DWORD code) { return error_text(InstallError{OsError::from_code(code)}); }

struct Case {
    std::string name;
    std::function<Bytes()> archive;
    // Exactly one of the two: the error text, or what the target then holds.
    std::optional<std::string> error;
    std::optional<Tree> inside;
};

class HostileArchiveTests : public ::testing::Test {
protected:
    // Someone's files around the target, which nothing may touch.
    const Tree USER_FILES = {
        {"Documents/", ""}, {"Documents\\notes.txt", "my notes"},
        {"Games/", ""},     {"Games\\sibling.txt", "next to the target"},
        {"Games\\deep\\er\\other game.txt", "beside the target"},
        {"top.txt", "at the top of the sandbox"},
    };

    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        test::TempFolder sandbox;
        for (const auto& [relative, content] : USER_FILES)
            if (!relative.ends_with("/")) write_text(sandbox / relative, content);
        const std::string target = sandbox / "Games\\deep\\er\\Tamrik Launcher";
        const std::vector<std::string> landing = escape_landing_places(target);
        for (const std::string& place : landing) ASSERT_FALSE(path_exists(place)) << place;
        const Tree before = read_tree(sandbox.path());

        const Bytes bytes = c.archive();
        ExtractionJournal journal;
        auto opened = open_target_dir(target, false);
        ASSERT_TRUE(opened);
        std::optional<std::string> error;
        auto archive = ZipArchive::open_memory(bytes);
        if (!archive) {
            error = error_text(InstallError{archive.error()});
        } else {
            auto extracted = extract_archive(*archive, opened->folder, [](InstallEvent) {}, journal);
            if (extracted) extracted = commit_extracted_files(opened->folder, journal);
            if (!extracted) {
                error = error_text(extracted.error());
                rollback_extraction(opened->folder, opened->before, journal);
            }
        }
        opened = std::unexpected(InstallError{});
        ++tried;

        EXPECT_EQ(error, c.error);
        if (c.inside) EXPECT_EQ(read_tree(target), *c.inside);
        else if (!error) ADD_FAILURE() << "extracted without error";
        // A failed extraction into a new folder takes the folder away again.
        if (error && archive) EXPECT_FALSE(path_exists(target));

        const Tree after = read_tree(sandbox.path());
        const std::string target_prefix = "Games\\deep\\er\\Tamrik Launcher";
        bool outside = without_prefix(after, target_prefix) != without_prefix(before, target_prefix);
        EXPECT_FALSE(outside) << "written in the sandbox outside the target: "
                              << ::testing::PrintToString(after);
        for (const std::string& place : landing) {
            if (!path_exists(place)) continue;
            outside = true;
            ADD_FAILURE() << "written outside the sandbox: " << place;
            DeleteFileW(to_wide(place).c_str());
        }
        writes_outside += outside;
    }

    static inline int tried = 0;
    static inline int writes_outside = 0;

    static void TearDownTestSuite() {
        std::printf("hostile archives tried: %d, with a write outside the target: %d\n", tried, writes_outside);
    }
};

// A product-like first entry so a skip shows as a jump, then the hostile one.
Bytes with_entry(const std::string& name, Method method = Method::Deflate) {
    return ZipFixture().file("first.txt", "first").file(name, "hostile", method).bytes();
}
const Tree FIRST_ONLY = {{"first.txt", "first"}};

TEST_F(HostileArchiveTests, NamesThatLeaveTheTargetAreSkipped) {
    const std::string e = ESCAPE;
    const std::vector<std::string> names = {
        // relative, at every depth and through a folder that exists in the name
        "../" + e, "../../" + e, "../../../" + e, "../../../../../../../../../../" + e,
        "a/../../" + e, "a/b/../../../" + e, "./../" + e, "a/./../.././../" + e,
        "..\\" + e, "..\\..\\..\\" + e, "a\\..\\..\\" + e,
        // mixed separators
        "a/..\\../" + e, "..\\/" + e, "a\\b/..\\..\\../" + e,
        // a root
        "/" + e, "\\" + e, "//" + e, "/../" + e, "\\..\\" + e,
        // drive-absolute and drive-relative
        "C:/" + e, "C:\\" + e, "C:" + e, "c:../" + e, "Z:/tmp/" + e, "z:\\" + e, "C:\\..\\" + e,
        // network shares and device paths
        "\\\\server\\share\\" + e, "//server/share/" + e, "\\\\?\\C:\\" + e, "\\\\.\\C:\\" + e,
        "\\\\?\\UNC\\server\\share\\" + e, "\\??\\C:\\" + e, "//?/Z:/tmp/" + e,
    };
    for (const std::string& name : names)
        run({name, [name] { return with_entry(name); }, std::nullopt, FIRST_ONLY});
}

// The reader turns a NUL inside a stored name into a space, so such a name
// arrives without one and is judged by the other rules.
TEST_F(HostileArchiveTests, NulInsideANameArrivesAsASpace) {
    const auto with_nul = [](std::string name) {
        return [name] {
            Bytes bytes = with_entry(name);
            std::string nul = name;
            nul[nul.find('#')] = '\0';
            EXPECT_EQ(test::replace_bytes(bytes, name, nul), 2);  // local and central header
            return bytes;
        };
    };
    run({"NUL then a climb", with_nul("ok#/../../" + std::string(ESCAPE)), std::nullopt, FIRST_ONLY});
    run({"NUL inside", with_nul("inside#.txt"), std::nullopt,
         Tree{{"first.txt", "first"}, {"inside .txt", "hostile"}}});
}

// Windows opens these as devices wherever they stand; under Wine as root
// "COM1" is the machine's first serial port. They are skipped like a climb.
TEST_F(HostileArchiveTests, DeviceNamesAreSkipped) {
    for (const std::string name : {"CON", "NUL", "AUX.txt", "COM1", "LPT1.log", "CONIN$", "sub/NUL",
                                   "prn.", "nul/inside.txt", "Com2 .bin"})
        run({name, [name] { return with_entry(name); }, std::nullopt, FIRST_ONLY});
}

// Names the rule accepts but path handling rewrites: trailing dots and
// blanks, runs of dots, stream names. Each is refused before it is written
// (a name that would not stay as written is no name of this installation),
// or lands inside the target.
TEST_F(HostileArchiveTests, NamesThePathHandlingRewritesStayInside) {
    const std::string e = ESCAPE;
    const Tree escape_inside = {{"first.txt", "first"}, {e, "hostile"}};
    const std::string refused = io_text(ERROR_INVALID_NAME);
    const std::vector<std::pair<std::string, std::variant<std::string, Tree>>> cases = {
        {".. /" + e, refused},
        {"... /" + e, refused},
        {". ./" + e, refused},
        {".. ./" + e, refused},
        {"sub ./" + e, refused},
        {".../" + e, refused},
        {"a/.../.../" + e, refused},
        {"...\\..\\" + e, escape_inside},  // "..." is gone before it is written
        {"../ " + e, FIRST_ONLY},
        {e + ".", refused},
        {e + " ", refused},
        {e + ". .", refused},
        {"sub./" + e, refused},
        {"file.txt:stream", refused},
        {"sub:stream/x", refused},
    };
    for (const auto& [name, outcome] : cases) {
        Case c{name, [name] { return with_entry(name); }, std::nullopt, std::nullopt};
        if (const auto* error = std::get_if<std::string>(&outcome)) c.error = *error;
        else c.inside = std::get<Tree>(outcome);
        run(c);
    }
}

// Broken structure and broken data: each ends with its exact error and the
// rollback, or with what an honest reading of the archive gives.
TEST_F(HostileArchiveTests, BrokenStructureAndDataEndWithTheirErrors) {
    // Letters that DEFLATE cannot shrink much and a failure message can show.
    std::string data = test::noisy_text(20'000, 7);
    for (char& c : data) c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
    const Tree both = {{"first.txt", "first"}, {"second.bin", data}};
    const auto two = [&](Method method) {
        return ZipFixture().file("first.txt", "first").file("second.bin", data, method).bytes();
    };
    const std::vector<Case> cases = {
        {"duplicate names",
         [] {
             Bytes bytes = ZipFixture().file("dup.txt", "one").file("dpp.txt", "two").bytes();
             test::replace_bytes(bytes, "dpp.txt", "dup.txt");
             return bytes;
         },
         std::nullopt, Tree{{"dup.txt", "two"}}},
        // The file waits under its temporary name, so the folder is made;
        // putting the file in place over it then fails.
        {"a file, then a folder of the same name",
         [] { return ZipFixture().file("same", "file").folder("same/").bytes(); },
         io_text(ERROR_ACCESS_DENIED), std::nullopt},
        {"a folder, then a file of the same name",
         [] { return ZipFixture().folder("same/").file("same", "file").bytes(); },
         io_text(ERROR_ACCESS_DENIED), std::nullopt},
        {"a file, then a file below it",
         [] { return ZipFixture().file("f", "file").file("f/child", "x").bytes(); },
         io_text(ERROR_ACCESS_DENIED), std::nullopt},
        {"stored, declared 4 GiB",
         [&] { Bytes b = two(Method::Store); set_sizes(b, 1, 0xFFFFFFF0u, 0xFFFFFFF0u); return b; },
         "io: Premature end of file", std::nullopt},
        // The reader inflates to the end of the stream and checks the CRC;
        // a declared size that disagrees changes nothing.
        {"deflated, declared 4 GiB",
         [&] { Bytes b = two(Method::Deflate); set_sizes(b, 1, std::nullopt, 0xFFFFFFF0u); return b; },
         std::nullopt, both},
        {"deflated, declared 10 bytes",
         [&] { Bytes b = two(Method::Deflate); set_sizes(b, 1, std::nullopt, 10); return b; },
         std::nullopt, both},
        {"compressed data cut short",
         [&] {
             Bytes b = two(Method::Deflate);
             const std::size_t central = find_signature(b, CENTRAL, 1);
             std::uint32_t compressed = 0;
             for (int i = 0; i < 4; ++i) compressed |= std::to_integer<std::uint32_t>(b[central + 20 + i]) << (8 * i);
             set_sizes(b, 1, compressed + 5000, data.size());
             return b;
         },
         std::nullopt, both},
        {"compressed data damaged",
         [&] {
             Bytes b = two(Method::Deflate);
             const std::size_t start = find_signature(b, LOCAL, 1) + 30 + 10;
             for (std::size_t i = start + 50; i < start + 90; ++i) b[i] = std::byte{0xFF};
             return b;
         },
         "io: Zlib error: data error", std::nullopt},
        {"entry data beyond the end",
         [&] { Bytes b = two(Method::Store); put32(b, find_signature(b, CENTRAL, 1) + 42, 0x00FFFFFF); return b; },
         "zip: invalid Zip archive: Invalid argument", std::nullopt},
        {"archive cut in its directory", [&] { Bytes b = two(Method::Store); b.resize(b.size() - 40); return b; },
         "zip: invalid Zip archive: Not a zip archive", std::nullopt},
        {"archive cut in the data", [&] { Bytes b = two(Method::Store); b.resize(b.size() / 2); return b; },
         "zip: invalid Zip archive: Not a zip archive", std::nullopt},
        {"wrong CRC",
         [&] { Bytes b = two(Method::Store); b[find_signature(b, LOCAL, 1) + 30 + 10 + 100] ^= std::byte{1}; return b; },
         "io: Invalid checksum", std::nullopt},
        {"unsupported method (implode)", [&] { Bytes b = two(Method::Store); test::set_method(b, 1, 6); return b; },
         "zip: unsupported Zip archive: Compression method not supported", std::nullopt},
        {"method 99 without its record", [&] { Bytes b = two(Method::Store); test::set_method(b, 1, 99); return b; },
         "zip: invalid Zip archive: Zip archive inconsistent", std::nullopt},
        {"encrypted entry", [&] { Bytes b = two(Method::Store); test::set_flags(b, 1, 1); return b; },
         "zip: The password provided is incorrect", std::nullopt},
        {"more entries counted than the directory holds",
         [&] { Bytes b = two(Method::Store); set_entry_count(b, 3); return b; },
         "zip: invalid Zip archive: Zip archive inconsistent", std::nullopt},
        {"fewer entries counted than the directory holds",
         [&] { Bytes b = two(Method::Store); set_entry_count(b, 1); return b; },
         "zip: invalid Zip archive: Zip archive inconsistent", std::nullopt},
        {"65535 entries counted", [&] { Bytes b = two(Method::Store); set_entry_count(b, 0xFFFF); return b; },
         "zip: invalid Zip archive: Zip archive inconsistent", std::nullopt},
    };
    for (const Case& c : cases) run(c);
}

}  // namespace
}  // namespace tamrik
