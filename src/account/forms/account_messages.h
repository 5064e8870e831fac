// How the account screens put a failure that came as an exception into words. Main thread only.
#pragma once

#include "services/localization/localization_service.h"

#include <exception>

namespace soma::account_forms {

// Whether the message speaks of a connection that failed: no answer, a time-out, a name that did not resolve.
bool IsConnectionFailure(std::string_view message);

// The connection message for such a failure, the other one for any else.
std::string ExceptionMessage(ILocalizationService& localization, const std::exception& error, TextKey otherwise);

} // namespace soma::account_forms
