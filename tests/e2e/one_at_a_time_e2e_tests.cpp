// One installation or removal at a time, and what an earlier removal left
// behind never spoils a later installation: a second run waits and then
// gives up with its text; an installer racing the uninstaller or another
// installer ends either correct or refused, never successful with a broken
// installation; removals pending for the next restart are taken back for the
// paths an installation writes; a folder holding only the user data that an
// uninstall left is accepted as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "command_line_splitter.h"
#include "common/text.h"
#include "install_sandbox.h"

namespace tamrik::install_test {
namespace {

using namespace std::chrono_literals;

const std::string BUSY =
    "\n✗ установка не удалась: another installation or removal of the product is running (waited 10 s)\n";

// The per-user lock, held by this test's thread as another run would hold it.
// Lets go of a lock mutex this thread may hold, and closes it.
void let_go(HANDLE& mutex) {
    if (mutex == nullptr) return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    mutex = nullptr;
}

class HeldLock {
public:
    HeldLock() : mutex_(CreateMutexW(nullptr, TRUE, L"Local\\Velmora-Setup")) {}
    ~HeldLock() { release(); }
    void release() { let_go(mutex_); }

private:
    HANDLE mutex_;
};

TEST(OneAtATimeE2eTests, ASecondRunWaitsThenGivesUpWithItsText) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    HeldLock lock;
    const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder});
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(r.err, BUSY);
    EXPECT_FALSE(path_exists(folder));
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
}

// The machine-wide lock under its public name, made by this test first with
// the owner given, as another account would make it. Wine has no private
// namespaces, so the installer takes the lock under this name there and
// checks who made it; on Windows it lives in a namespace no standard user
// can create, which Wine cannot show.
class PublicLock {
public:
    PublicLock(WELL_KNOWN_SID_TYPE owner_kind, bool held) {
        BYTE owner[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof owner;
        if (owner_kind == WinNullSid) {
            // The test's own account, which is no administrator's group.
            HANDLE token = nullptr;
            OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
            DWORD needed = 0;
            BYTE user[256];
            GetTokenInformation(token, TokenUser, user, sizeof user, &needed);
            CloseHandle(token);
            CopySid(sizeof owner, owner, reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
        } else {
            CreateWellKnownSid(owner_kind, nullptr, owner, &size);
        }
        SECURITY_DESCRIPTOR descriptor{};
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorOwner(&descriptor, owner, FALSE);
        SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);  // anyone may open it
        SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
        mutex_ = CreateMutexW(&attributes, held, L"Global\\Velmora-Setup");
        made_ = mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    ~PublicLock() { release(); }
    bool made() const { return made_; }
    void release() { let_go(mutex_); }

private:
    HANDLE mutex_ = nullptr;
    bool made_ = false;
};

// A lock made first by an account that is neither an administrator nor the
// system is not relied on: the all-users run stops at once instead of
// sharing a lock that account controls. One made by an administrator is
// waited for, and the run goes on once it is let go.
TEST(OneAtATimeE2eTests, TheMachineWideLockIsReliedOnOnlyWhenAnAdministratorMadeIt) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    const std::vector<std::string> args = {"--system", "--silent", "--no-shortcuts", "--dest", folder};
    {
        PublicLock squatted(WinNullSid, false);
        ASSERT_TRUE(squatted.made());
        const auto started = std::chrono::steady_clock::now();
        const auto r = box.run(args);
        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_EQ(r.err, BUSY);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "it waited for a lock it does not rely on";
        EXPECT_FALSE(path_exists(folder));
        EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), std::nullopt);
    }
    for (const WELL_KNOWN_SID_TYPE owner : {WinBuiltinAdministratorsSid, WinLocalSystemSid}) {
        SCOPED_TRACE(owner == WinLocalSystemSid ? "made by the system" : "made by an administrator");
        // Held on one thread and let go there, as a mutex must be.
        std::promise<void> taken;
        std::promise<void> go;
        std::thread holder([&] {
            PublicLock lock(owner, true);
            taken.set_value();
            go.get_future().wait();
            std::this_thread::sleep_for(1s);
        });
        taken.get_future().wait();
        auto run = std::async(std::launch::async, [&] { return box.run(args); });
        go.set_value();
        const auto r = run.get();
        holder.join();
        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
        EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), expected_uninstall_entry(folder));
        clean_registry();
        test::remove_tree(folder);
    }
}

TEST(OneAtATimeE2eTests, ASecondRunGoesOnOnceTheFirstEnds) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    // Taken and released on the same thread, as a mutex must be.
    std::promise<void> taken;
    std::thread holder([&] {
        HeldLock lock;
        taken.set_value();
        std::this_thread::sleep_for(2s);
    });
    taken.get_future().wait();
    const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder});
    holder.join();
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_TRUE(path_exists(join_path(folder, "uninstall.exe")));
}

// The uninstaller finishing (its copy still to delete uninstall.exe) and an
// installer into the same folder started right after it.
TEST(OneAtATimeE2eTests, AnInstallerRightAfterTheUninstallerEndsCorrectOrRefused) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Velmora");
        ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
        auto uninstall = std::async(std::launch::async, [&] {
            return test::run_process(join_path(folder, "uninstall.exe"), {"--uninstall", "--silent"}, box.options());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150 * round));
        const auto installed = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", folder});
        const auto removed = uninstall.get();
        EXPECT_EQ(removed.exit_code, 0u) << removed.err;
        Sleep(3000);  // the uninstaller's copy has done its part by now
        if (installed.exit_code == 0) {
            EXPECT_TRUE(path_exists(join_path(folder, "uninstall.exe")));
            EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
            EXPECT_TRUE(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY).has_value());
        } else {
            EXPECT_EQ(installed.exit_code, 2u);
            EXPECT_TRUE(installed.err.starts_with("\n✗ установка не удалась: ")) << installed.err;
        }
    }
}

TEST(OneAtATimeE2eTests, TwoInstallersAtOnceLeaveOneConsistentInstallation) {
    InstallSandbox box;
    const std::string first = join_path(box.root(), "First");
    const std::string second = join_path(box.root(), "Second");
    auto one = std::async(std::launch::async, [&] { return box.run({"--silent", "--dest", first}); });
    const auto two = box.run({"--silent", "--dest", second});
    const auto r1 = one.get();
    for (const auto* r : {&r1, &two}) EXPECT_TRUE(r->exit_code == 0u || r->err == BUSY) << r->err;
    // The entry and the shortcut lead into one folder, and it is complete.
    const auto entry = read_key(HKEY_CURRENT_USER, UNINSTALL_KEY);
    ASSERT_TRUE(entry);
    const auto& bytes = entry->at(L"InstallLocation").bytes;
    const std::string registered =
        to_utf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2 - 1));
    EXPECT_TRUE(registered == first || registered == second) << registered;
    EXPECT_EQ(read_shortcut(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk")),
              expected_shortcut(join_path(registered, "VelmoraLauncher.exe")));
    EXPECT_TRUE(path_exists(join_path(registered, "uninstall.exe")));
}

// All-users runs at once wait for each other: the lock the first one made is
// one the others rely on, so none of them gives up at once.
TEST(OneAtATimeE2eTests, AllUsersInstallersAtOnceEachWaitTheirTurn) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    const std::vector<std::string> args = {"--system", "--silent", "--overwrite", "--no-shortcuts", "--dest", folder};
    auto one = std::async(std::launch::async, [&] { return box.run(args); });
    auto two = std::async(std::launch::async, [&] { return box.run(args); });
    const auto three = box.run(args);
    for (const auto& r : {one.get(), two.get(), three}) EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), expected_uninstall_entry(folder));
    EXPECT_TRUE(path_exists(join_path(folder, "uninstall.exe")));
    delete_key_tree(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
}

TEST(OneAtATimeE2eTests, RemovalsPendingForTheNextRestartSpareANewInstallation) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    const std::string elsewhere = join_path(box.root(), "someone else's.tmp");
    // As an earlier uninstall that could not remove its files left them.
    for (const std::string& path : {join_path(folder, "uninstall.exe"), folder, elsewhere})
        MoveFileExW(to_wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    const auto pending = [] {
        const auto session = read_key(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager");
        if (!session || !session->contains(L"PendingFileRenameOperations")) return std::wstring();
        const auto& bytes = session->at(L"PendingFileRenameOperations").bytes;
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    };
    ASSERT_NE(pending().find(to_wide(join_path(folder, "uninstall.exe"))), std::wstring::npos);

    const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    const std::wstring left = pending();
    EXPECT_EQ(left.find(to_wide(join_path(folder, "uninstall.exe"))), std::wstring::npos);
    EXPECT_EQ(left.find(to_wide(folder) + L'\0'), std::wstring::npos);
    EXPECT_NE(left.find(to_wide(elsewhere)), std::wstring::npos);
}

TEST(OneAtATimeE2eTests, AFolderWithOnlyTheUserDataAnUninstallLeftIsAccepted) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    write_text(join_path(folder, "game\\save.dat"), "сохранение");
    write_text(join_path(folder, "Logs\\launcher.log"), "журнал");
    ASSERT_EQ(test::run_process(join_path(folder, "uninstall.exe"), {"--uninstall", "--silent"}, box.options())
                  .exit_code,
              0u);
    // The removal copy tries the folder last; until it lets go, a listing may fail.
    const std::vector<std::string> left = {"Logs", "game"};
    for (int i = 0; i < 100 && folder_names(folder) != left; ++i) Sleep(100);
    ASSERT_EQ(folder_names(folder), left);

    const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "сохранение");
    EXPECT_EQ(read_text_if_exists(join_path(folder, "Logs\\launcher.log")), "журнал");
    EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
}

}  // namespace
}  // namespace tamrik::install_test
