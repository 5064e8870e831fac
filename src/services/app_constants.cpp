/*
 * Turns the version text into a decimal and a whole number.
 */
#include "services/app_constants.h"

#include "engine/text/numbers.h"

namespace soma {

double AppVersionNumber() {
    return text::ParseDouble(kAppVersion).value();
}

int AppVersionCode() {
    // Rounded because a decimal may not be exact in binary: 1.15 * 100 comes out just under 115,
    // which truncation would make 114.
    return RoundToInt(AppVersionNumber() * 100);
}

} // namespace soma
