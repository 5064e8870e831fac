/*
 * Composes the e-mail that carries a code, in one of two languages, and hands it to the printer
 * and, if a path is given, to the outbox file. The language picks a table of texts, the purpose
 * picks the subject from it, and the code and its lifetime fill the placeholders.
 */
#include "tools/backend/mail.h"

#include <fmt/format.h>

#include <fstream>

namespace soma::backend {

namespace {

struct MailTexts {
    std::string_view registrationSubject;
    std::string_view resetSubject;
    std::string_view codeLine;
    std::string_view expiryLine;
};

// The code line and the expiry line need exactly one placeholder each; they are formatted at run
// time, so the compiler does not check them.
constexpr MailTexts kEnglish{"Confirm your e-mail address for Soma", "Reset your Soma password", "Your code: {}",
                             "It is valid for {} minutes. If you did not ask for it, ignore this e-mail."};
constexpr MailTexts kRussian{"Подтвердите адрес электронной почты для Soma", "Сброс пароля Soma", "Ваш код: {}",
                             "Он действует {} минут. Если вы его не запрашивали, не обращайте внимания на это письмо."};

} // namespace

void PrintCodeMail(const Printer& print, std::string_view email, CodePurpose purpose, std::string_view language,
                   std::string_view code, const std::filesystem::path& outbox) {
    // Only the exact text "ru" counts: "ru-RU" gets English.
    const MailTexts& texts = language == "ru" ? kRussian : kEnglish;
    const std::string_view subject =
        purpose == CodePurpose::Registration ? texts.registrationSubject : texts.resetSubject;
    // Taken from the store's own lifetime, so the e-mail follows when that changes; part minutes
    // are dropped.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(AccountStore::kCodeLifetime).count();
    const std::string mail = fmt::format("E-mail to {}\nSubject: {}\n\n{}\n{}\n", email, subject,
                                         fmt::format(fmt::runtime(texts.codeLine), code),
                                         fmt::format(fmt::runtime(texts.expiryLine), minutes));
    print(mail);
    if (!outbox.empty()) {
        // Only the backend's own folder, which is private to its user, holds it.
        std::ofstream file(outbox, std::ios::app | std::ios::binary);
        file << mail << "\n";
    }
}

} // namespace soma::backend
