// The desktop's secret service, for the one secret the program keeps there. Private to the engine's io.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soma::secret_service {

// Whether a session of the desktop runs whose bus could offer the service; without one nothing is asked, so that no
// bus is started for a program that runs outside a desktop.
bool MayRun();
// The secret stored for the folder; nothing when there is none or the service does not answer.
std::optional<std::string> Lookup(std::string_view folder);
// False when the service does not keep it.
bool Store(std::string_view folder, std::string_view secret);

} // namespace soma::secret_service
