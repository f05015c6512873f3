/*
 * Picks one fixed sentence per failure kind through a single switch. The returned views point at
 * string literals, so they stay valid for the whole run and a caller need not copy them.
 */
#include "wizard/flow/failure_advice.h"

namespace tamrik {

std::string_view failure_advice(FailureKind kind) {
    switch (kind) {
        case FailureKind::FilesInUse:
            return "Файлы лаунчера заняты другой программой. Закройте её и нажмите «Повторить».";
        case FailureKind::InstallationRunning:
            return "Сейчас идёт другая установка или удаление лаунчера. Дождитесь её окончания и нажмите "
                   "«Повторить».";
        case FailureKind::AccessDenied:
            return "Нет прав на запись в эту папку. Выберите другую папку или запустите установку от имени "
                   "администратора.";
        case FailureKind::NotEnoughSpace:
            return "На диске недостаточно места. Освободите место или выберите другую папку.";
        case FailureKind::FolderRefused: return "Эта папка не подходит для установки. Выберите другую папку.";
        case FailureKind::PayloadDamaged: return "Установщик повреждён. Скачайте его заново.";
        // Leaves the switch for the general text below. With no default label, a compiler that
        // checks enum switches can report a kind added later without its own case.
        case FailureKind::Other: break;
    }
    return "Установка прервалась, ничего не изменено. Подробности ниже; можно изменить параметры и попробовать "
           "снова.";
}

}  // namespace tamrik
