// The e-mails of the backend. It sends none: it prints what it would send.
#pragma once

#include "tools/backend/account_store.h"

#include <functional>

namespace soma::backend {

using Printer = std::function<void(std::string_view)>;

// In Russian for "ru", in English otherwise.
void PrintCodeMail(const Printer& print, std::string_view email, CodePurpose purpose, std::string_view language,
                   std::string_view code);

} // namespace soma::backend
