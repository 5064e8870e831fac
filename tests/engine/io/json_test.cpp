/*
 * Parses JSON into records and writes it back, to pin down what is converted, defaulted or
 * refused. Errors must give the path to the bad value without repeating its content, which may be
 * private.
 */
#include "engine/io/json.h"

namespace soma {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

struct Cue {
    std::string name = "unnamed";
    float seconds = 0.1f;

    SOMA_JSON(name, seconds)
};

struct Lesson {
    enum class Kind { Plain, Narrated };

    std::int64_t ticks = 0;
    Kind kind = Kind::Plain;
    std::optional<bool> enabled;
    std::vector<Cue> cues;
    std::vector<std::string> row;
    OrderedMap<std::string, int> counts;

    SOMA_JSON(ticks, kind, enabled, cues, row, counts)
};

TEST(Json, RecordsKeepOrderDefaultsAndExactIntegers) {
    // Fields are written in declared order, map entries in the order read. Null drops out of the
    // cues and the counts, keeps a field's default and becomes an empty string in the row. The
    // ticks are 2^53 + 1, which a double can't hold.
    const auto lesson = ParseJson<Lesson>(R"({"counts": {"z": "1", "n": null, "a": 2.0}, "unknown": [1], "kind": 1,
        "cues": [null, {"name": null}, {"name": "я\n\"", "seconds": 2}], "row": [null, 7], "ticks": 9007199254740993})");
    EXPECT_EQ(ToJson(*lesson),
              R"({"ticks":9007199254740993,"kind":1,"enabled":null,"cues":[{"name":"unnamed",)"
              R"("seconds":0.1},{"name":"я\n\"","seconds":2.0}],"row":["","7"],"counts":{"z":1,"a":2}})");
    // Blank text and null give no record rather than an error.
    EXPECT_FALSE(ParseJson<Lesson>(" "));
    EXPECT_FALSE(ParseJson<Lesson>("null"));
    EXPECT_EQ(ToJson(std::string("\xFF")), "\"\uFFFD\"");
}

TEST(Json, ErrorsNameThePlaceAndQuoteNothing) {
    // List places count from zero, so the second cue is 1. 2147483648 is one more than a 32-bit
    // int can hold.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"cues": [{}, {"seconds": "secret"}]})", "cues: 1: seconds: expected a number"},
        {R"({"counts": {"a": 2147483648}})", "counts: a: expected a whole number"},
        {R"({"ticks": 1.5})", "ticks: expected a whole number"},
        {R"({"ticks": 1e999})", "out of range"},
        {R"(["secret"])", "expected an object"},
        {R"({"token": "secret)", "Malformed JSON at byte"},
        {std::string(100'000, '['), "nested too deeply"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_THAT([&] { ParseJson<Lesson>(text); },
                    ThrowsMessage<JsonError>(testing::AllOf(HasSubstr(message), Not(HasSubstr("secret")))));
}

} // namespace
} // namespace soma
