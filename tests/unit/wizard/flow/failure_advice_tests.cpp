// The Failed page's plain sentence for each kind of failure.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "wizard/flow/failure_advice.h"

namespace tamrik {
namespace {

TEST(FailureAdviceTests, EachKindSaysWhatHappenedAndWhatToDo) {
    // The first two rows tell the player to press «Повторить». The navigation tests expect that
    // button on the Failed page for these same two kinds, so the sentences and the button have to
    // change together. A new kind needs its own row, since the loop checks just the rows listed.
    const std::pair<FailureKind, std::string_view> cases[] = {
        {FailureKind::FilesInUse, "Файлы лаунчера заняты другой программой. Закройте её и нажмите «Повторить»."},
        {FailureKind::InstallationRunning,
         "Сейчас идёт другая установка или удаление лаунчера. Дождитесь её окончания и нажмите «Повторить»."},
        {FailureKind::AccessDenied,
         "Нет прав на запись в эту папку. Выберите другую папку или запустите установку от имени администратора."},
        {FailureKind::NotEnoughSpace, "На диске недостаточно места. Освободите место или выберите другую папку."},
        {FailureKind::FolderRefused, "Эта папка не подходит для установки. Выберите другую папку."},
        {FailureKind::PayloadDamaged, "Установщик повреждён. Скачайте его заново."},
        {FailureKind::Other,
         "Установка прервалась, ничего не изменено. Подробности ниже; можно изменить параметры и попробовать снова."},
    };
    // The kind is printed as its number, so a mismatch can be traced to its row even when two
    // sentences look alike.
    for (const auto& [kind, text] : cases) EXPECT_EQ(failure_advice(kind), text) << static_cast<int>(kind);
}

}  // namespace
}  // namespace tamrik
