// The built installer carries the archive the build zipped, byte for byte, and
// its test builds carry the broken payloads the failure tests rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/text.h"
#include "folder_tree.h"
#include "process_runner.h"
#include "std_path.h"

namespace tamrik {
namespace {

// Matches may overlap, because each search resumes one character after the start of the last
// match: "aa" in "aaa" counts as 2. The searcher's tables are built once and reused for every
// round, which matters when the needle is a whole archive.
std::size_t count_occurrences(const std::string& haystack, const std::string& needle) {
    const std::boyer_moore_searcher searcher(needle.begin(), needle.end());
    std::size_t count = 0;
    for (auto from = haystack.begin();;) {
        const auto found = std::search(from, haystack.end(), searcher);
        if (found == haystack.end()) return count;
        ++count;
        from = found + 1;
    }
}

// The name is appended without a separator, so bin_dir() has to end in a backslash.
const std::string PAYLOAD_DIR = test::bin_dir() + "..\\payload-zip\\";

TEST(PayloadEmbedE2eTests, TheInstallerCarriesTheZippedArchiveOnce) {
    const std::string zip = test::read_text(PAYLOAD_DIR + "payload.zip");
    // 22 bytes is the bare end record of a ZIP without entries, so a larger file that also starts
    // with a local file header holds at least one entry.
    ASSERT_GT(zip.size(), 22u);
    ASSERT_TRUE(zip.starts_with("PK\x03\x04"));
    const std::string exe = test::read_text(test::installer_exe());
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(count_occurrences(exe, zip), 1u);
}

TEST(PayloadEmbedE2eTests, TestBuildsCarryTheirOwnPayloads) {
    const std::string zip = test::read_text(PAYLOAD_DIR + "payload.zip");
    const std::string bad_crc = test::read_text(PAYLOAD_DIR + "payload-bad-crc.zip");
    const std::string not_zip = test::read_text(PAYLOAD_DIR + "not-zip.bin");
    ASSERT_EQ(bad_crc.size(), zip.size());
    // Same size but different bytes: a match for this archive below cannot come from the intact
    // one.
    ASSERT_NE(bad_crc, zip);
    ASSERT_FALSE(not_zip.empty());
    const std::string exe_dir = test::bin_dir();
    // The badpayload build is expected to hold the intact archive; only the other two carry
    // different bytes.
    const std::pair<std::string, std::string> carried[] = {
        {"tamrik-installer-badpayload.exe", zip},
        {"tamrik-installer-badcrcpayload.exe", bad_crc},
        {"tamrik-installer-notzippayload.exe", not_zip},
    };
    for (const auto& [name, payload] : carried)
        EXPECT_EQ(count_occurrences(test::read_text(exe_dir + name), payload), 1u) << name;
    const std::string empty = test::read_text(exe_dir + "tamrik-installer-emptypayload.exe");
    // Without this check an empty read would pass the zero count below and prove nothing.
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(count_occurrences(empty, zip), 0u);
}

}  // namespace
}  // namespace tamrik
