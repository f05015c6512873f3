/*
 * Words the Welcome page's two sentences about an installation already present: one from the
 * listed version alone, the other from how that version compares with this setup's.
 */
#include "wizard/flow/maintenance.h"

#include "engine/product_version.h"

namespace tamrik {

std::string installed_product_text(const InstalledProduct& installed) {
    // The optional is tested before it is dereferenced in the same condition. A version that
    // version_numbers does not accept is left out of the text, as if none were listed.
    if (installed.version && version_numbers(*installed.version))
        return "Установлена версия " + *installed.version + " в папке";
    return "Установлен в папке";
}

std::string maintenance_advice(const InstalledProduct& installed, std::string_view ours) {
    const std::string kept = "; ваши данные сохранятся.";
    switch (version_step(installed.version, ours)) {
        case VersionStep::Update:
            return "Нажмите «Далее», чтобы обновить до версии " + std::string(ours) + kept;
        case VersionStep::Downgrade:
            return "Нажмите «Далее», чтобы заменить на версию " + std::string(ours) + kept;
        // These steps share the reinstall wording below, so versions that cannot be ordered
        // promise no update.
        case VersionStep::FirstInstallation:
        case VersionStep::Reinstall:
        case VersionStep::Unknown:
            break;
    }
    return "Нажмите «Далее», чтобы переустановить" + kept;
}

}  // namespace tamrik
