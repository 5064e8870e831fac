// The e-mails of the backend. It sends none: it prints what it would send.
#pragma once

#include "tools/backend/account_store.h"

#include <filesystem>
#include <functional>

namespace soma::backend {

using Printer = std::function<void(std::string_view)>;

// The file in the data folder where every e-mail is appended, so that a person can read the codes after the fact.
inline constexpr std::string_view kOutboxFile = "outbox.txt";

// In Russian for "ru", in English otherwise. Printed, and appended to the outbox when one is given.
void PrintCodeMail(const Printer& print, std::string_view email, CodePurpose purpose, std::string_view language,
                   std::string_view code, const std::filesystem::path& outbox = {});

} // namespace soma::backend
