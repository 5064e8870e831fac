#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace soma {

// Orders texts as a dictionary of the language does. Pass it to a sort as the comparison.
class Collator {
public:
    explicit Collator(const std::string& language);

    bool operator()(std::string_view left, std::string_view right) const;

private:
    struct Rules;

    std::shared_ptr<const Rules> rules;
};

} // namespace soma
