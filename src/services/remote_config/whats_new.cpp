/*
 * Decides from the stored mark and the given section whether the slides are due, and changes
 * neither.
 */
#include "services/remote_config/whats_new.h"

#include "engine/io/preferences.h"

namespace soma {

bool ShouldShowWhatsNew(const WhatsNewSection& section, const Preferences& preferences) {
    return preferences.GetInt(kWhatsNewShownPreference) != 1 && section.enabled && !section.slides.empty();
}

} // namespace soma
