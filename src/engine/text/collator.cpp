/*
 * Compares UTF-8 texts with an ICU collator opened once per language; copies of the comparison
 * object share it, so a sort may copy them cheaply.
 */
#include "engine/text/collator.h"

#include <unicode/coll.h>

namespace soma {

struct Collator::Rules {
    std::unique_ptr<icu::Collator> collator;
};

Collator::Collator(const std::string& language) {
    UErrorCode status = U_ZERO_ERROR;
    rules = std::make_shared<Rules>(
        std::unique_ptr<icu::Collator>(icu::Collator::createInstance(language.c_str(), status)));
    if (U_FAILURE(status))
        throw std::invalid_argument("There is no collation for '" + language + "'");
}

bool Collator::operator()(std::string_view left, std::string_view right) const {
    UErrorCode status = U_ZERO_ERROR;
    // Equal texts give false, as a sort requires.
    return rules->collator->compareUTF8(left, right, status) == UCOL_LESS;
}

} // namespace soma
