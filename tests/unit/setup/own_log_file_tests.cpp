// Which entries of a folder are only the run's own log, so that a log placed
// inside the install folder does not make the folder someone else's.
#include "setup/own_log_file.h"

#include <gtest/gtest.h>

#include "folder_tree.h"
#include "temp_folder.h"
#include "wizard/platform/install_facts.h"

namespace tamrik {
namespace {

using test::TempFolder;

struct OwnLogReset {
    ~OwnLogReset() { set_own_log_file({}); }
};

TEST(OwnLogFileTests, OnlyTheLogAndFoldersThatLeadOnlyToItAreTheRunsOwn) {
    TempFolder temp;
    test::make_tree(temp.path(), {{"a/", ""},          {"a/setup.log", "l"},       {"a/notes.txt", "n"},
                                  {"b/", ""},          {"b/x/", ""},               {"b/x/y/", ""},
                                  {"b/x/y/run.log", "l"}, {"c/", ""},              {"c/x/", ""},
                                  {"c/x/run.log", "l"}, {"c/x/old.log", "o"}});
    const OwnLogReset reset;
    struct Case {
        const char* log;  // below the temporary folder
        const char* folder;
        const char* name;
        bool own;
    };
    const Case cases[] = {
        {"a\\setup.log", "a", "setup.log", true},
        {"a\\setup.log", "a", "SETUP.LOG", true},
        {"a\\setup.log", "A\\", "setup.log", true},
        {"a\\setup.log", "a", "notes.txt", false},
        {"a\\setup.log", "b", "setup.log", false},
        {"b\\x\\y\\run.log", "b", "x", true},
        {"b\\x\\y\\run.log", "b\\x", "y", true},
        {"b\\x\\y\\run.log", "b", "y", false},
        {"c\\x\\run.log", "c", "x", false},  // holds someone's old.log too
        {"c\\x\\run.log", "c\\x", "run.log", true},
        {"a\\missing.log", "a", "missing.log", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.log) + " in " + c.folder + ": " + c.name);
        set_own_log_file(temp / c.log);
        EXPECT_EQ(leads_only_to_own_log(temp / c.folder, c.name), c.own);
    }
    set_own_log_file({});
    EXPECT_FALSE(leads_only_to_own_log(temp / "a", "setup.log"));
}

// The wizard's "Установить" looks at the folder the same way: a folder that
// holds only the wizard's log is not "непустая".
TEST(OwnLogFileTests, TheWizardDoesNotCountItsOwnLogAsTheFoldersContent) {
    TempFolder temp;
    test::make_tree(temp.path(), {{"Velmora/", ""}, {"Velmora/setup.log", "l"}, {"Mixed/", ""},
                                  {"Mixed/setup.log", "l"}, {"Mixed/notes.txt", "n"}});
    const OwnLogReset reset;
    set_own_log_file(temp / "Velmora\\setup.log");
    EXPECT_EQ(gather_install_facts(temp / "Velmora").entry_names, std::vector<std::string>{});
    set_own_log_file(temp / "Mixed\\setup.log");
    EXPECT_EQ(gather_install_facts(temp / "Mixed").entry_names, std::vector<std::string>{"notes.txt"});
}

}  // namespace
}  // namespace tamrik
