// Which questions "Установить" asks for what the chosen folder and the list of
// programs hold, and their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/flow/install_questions.h"

namespace tamrik {
namespace {

using Kinds = std::vector<InstallQuestionKind>;
using Names = std::vector<std::string>;
// Short names keep the table's expected lists readable on one line.
constexpr auto SECOND = InstallQuestionKind::SecondFolder;
constexpr auto NON_EMPTY = InstallQuestionKind::NonEmptyFolder;

// A Cyrillic path, so the texts below also show that a folder's UTF-8 name reaches the question
// unchanged.
const std::string FOLDER = "D:\\Игры\\Вельмора";
const std::string OTHER = "C:\\Games\\Tamrik Launcher";

struct Case {
    const char* what;
    InstallTargetFacts facts;
    // Compared as a whole list, so the order of the questions counts as well as which ones are
    // asked.
    Kinds asked;
};

// The two empty states differ: nullopt means the folder does not exist yet, while an empty list
// means it exists and holds nothing. Whether the folder holds an installation is a separate fact,
// not worked out from the names, which is why a lone uninstall.exe can still count as someone
// else's file.
InstallTargetFacts folder_with(std::optional<Names> names, bool installation = false) {
    InstallTargetFacts facts;
    facts.folder = FOLDER;
    facts.entry_names = std::move(names);
    facts.holds_installation = installation;
    return facts;
}

// Another folder of the list of programs still holds an installation.
InstallTargetFacts installed_elsewhere(InstallTargetFacts facts) {
    // Works on its own copy of the facts, so the builders can be nested in one table row without
    // affecting another row.
    facts.installation_elsewhere = OTHER;
    return facts;
}

// Marks the facts as those of a folder the wizard will not install into. It can wrap any of the
// other builders, which shows that refusal outweighs whatever else the facts hold.
InstallTargetFacts refused(InstallTargetFacts facts) {
    facts.refused = true;
    return facts;
}

// Drops the texts and keeps the kinds in the order asked, so a table row can be compared with one
// list.
Kinds kinds(const std::vector<InstallQuestion>& questions) {
    Kinds result;
    for (const InstallQuestion& q : questions) result.push_back(q.kind);
    return result;
}

TEST(InstallQuestionsTest, AskedForWhatTheFolderAndTheListOfProgramsHold) {
    // Preserved names match whole and without regard to case: "LOGS" and "Screenshots" raise no
    // question, yet "games" does although it begins with "game". One foreign name is enough, as
    // "desktop.ini" beside "game" shows. With holds_installation set, even "notes.txt" passes
    // without a question.
    const Case table[] = {
        {"a folder that does not exist yet", folder_with(std::nullopt), {}},
        {"an empty folder", folder_with(Names{}), {}},
        {"only the launcher's user data, in any letter case",
         folder_with(Names{"game", "Screenshots", "LOGS", "version.txt", "downloads", "backup"}), {}},
        {"an earlier installation", folder_with(Names{"VelmoraLauncher.exe", "uninstall.exe", "notes.txt"}, true),
         {}},
        {"someone else's file", folder_with(Names{"notes.txt"}), {NON_EMPTY}},
        {"a hidden file beside user data", folder_with(Names{"game", "desktop.ini"}), {NON_EMPTY}},
        {"a lone uninstall.exe (any program's)", folder_with(Names{"uninstall.exe"}), {NON_EMPTY}},
        {"a name that only starts like a preserved one", folder_with(Names{"games"}), {NON_EMPTY}},
        {"installed elsewhere", installed_elsewhere(folder_with(std::nullopt)), {SECOND}},
        {"installed elsewhere and an earlier installation here too",
         installed_elsewhere(folder_with(Names{"VelmoraLauncher.exe"}, true)), {SECOND}},
        {"installed elsewhere and someone else's files here",
         installed_elsewhere(folder_with(Names{"notes.txt"})), {SECOND, NON_EMPTY}},
        // The Options page refuses these folders with its own text already.
        {"a refused folder with files", refused(folder_with(Names{"Windows", "Users"})), {}},
        {"a refused folder while installed elsewhere", refused(installed_elsewhere(folder_with(Names{"x"}))), {}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kinds(install_questions(c.facts)), c.asked);
    }
}

// Pins the full wording, because each text must put the right folder in the right place: the old
// installation first and the newly chosen folder second.
TEST(InstallQuestionsTest, EachQuestionNamesItsFoldersInRussian) {
    const auto questions =
        install_questions(installed_elsewhere(folder_with(Names{"notes.txt"})));
    // Stops the test here if the count is off, since the lines below index both questions.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].title, "Установить во вторую папку?");
    EXPECT_EQ(questions[0].text,
              "Вельмора Лаунчер уже установлен в папке «C:\\Games\\Tamrik Launcher». Установить ещё одну "
              "копию в папку «D:\\Игры\\Вельмора»? Ярлыки и запись в списке программ перейдут к новой копии, "
              "а прежняя останется; её удаляет uninstall.exe в её папке.");
    EXPECT_EQ(questions[1].title, "Установить в непустую папку?");
    EXPECT_EQ(questions[1].text,
              "В папке «D:\\Игры\\Вельмора» уже есть файлы, и это не установка Вельмора Лаунчер. "
              "Установить в эту папку? Файлы, которые там есть, останутся, кроме совпадающих по имени: "
              "они будут заменены.");
    EXPECT_EQ(QUESTION_YES, "Да");
    // The text about closing programs quotes «Нет» and explains what it does, so this label and
    // that sentence have to stay the same word.
    EXPECT_EQ(QUESTION_NO, "Нет");
}

// A newer version registered and the launcher running from the folder: both
// are asked, after the folder's questions, the running programs last, with
// their texts naming the versions and the programs.
TEST(InstallQuestionsTests, ANewerVersionAndRunningProgramsAreAskedLast) {
    // Starts from facts that already raise both folder questions, so the two new ones can be seen
    // to come after them.
    InstallTargetFacts facts = installed_elsewhere(folder_with(Names{"notes.txt"}));
    // The installed version and this setup's own version are both needed: the downgrade text names
    // 1.2.0 as the one to be replaced and 1.0.5 as the replacement.
    facts.newer_version_installed = "1.2.0";
    facts.ours = "1.0.5";
    // The names appear in the text in this order, joined by a comma and a space.
    facts.running_programs = {"VelmoraLauncher.exe", "uninstall.exe"};
    const auto questions = install_questions(facts);
    // This local list hides the helper function of the same name, so the kinds are gathered here
    // by a loop.
    Kinds kinds;
    for (const InstallQuestion& q : questions) kinds.push_back(q.kind);
    EXPECT_EQ(kinds, (Kinds{SECOND, NON_EMPTY, InstallQuestionKind::Downgrade, InstallQuestionKind::ClosePrograms}));
    EXPECT_EQ(questions[2].title, "Заменить более новую версию?");
    EXPECT_EQ(questions[2].text,
              "Уже установлена версия 1.2.0, а этот установщик содержит более старую версию 1.0.5. Заменить "
              "установленную версию более старой? Данные игрока останутся.");
    EXPECT_EQ(questions[3].title, "Закрыть запущенные программы?");
    EXPECT_EQ(questions[3].text,
              "Файлы, которые нужно заменить, заняты запущенными программами: VelmoraLauncher.exe, uninstall.exe. "
              "Закрыть их и продолжить? Программы получат просьбу закрыться, как при выходе из системы; лаунчер "
              "будет запущен снова после установки. «Нет» — продолжить, не закрывая: пока файлы заняты, установка "
              "не удастся, и её можно будет повторить.");

    // A refused folder is asked nothing at all.
    facts.refused = true;
    // The facts still hold all four reasons to ask, so the empty result comes from the refusal
    // alone.
    EXPECT_TRUE(install_questions(facts).empty());
}

}  // namespace
}  // namespace tamrik
