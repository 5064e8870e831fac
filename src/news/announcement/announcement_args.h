// What the announcement pop-up is opened with: the notice it shows.
#pragma once

#include "backend/update_check.h"

namespace soma {

class AnnouncementPopupView;

struct AnnouncementArgs {
    AnnouncementRecord notice;
};

} // namespace soma
