/*
 * Checks SpokenName against a table of names, sides and languages, one comparison per row. In
 * Russian the side word must agree with the head noun in gender and number; in English it is plain
 * "left" or "right". A name with a side loses its opening capital, while a midline name comes back
 * unchanged.
 */
#include "tools/content/spoken_packs.h"

#include <gmock/gmock.h>

namespace soma::content {
namespace {

struct SpokenCase {
    std::string_view name;
    BodySide side;
    std::string_view language;
    std::string_view spoken;
};

TEST(SpokenNames, SayTheSideInTheFormThatTheNameAsks) {
    // Some rows are easy to get wrong. "Вдавление тройничного нерва" takes the neuter "левое" from
    // its first noun, not from the genitive after it. "Большой ушной нерв" takes "левый" from the
    // noun behind its adjectives. "Стремя" is neuter although it ends in "я".
    const SpokenCase cases[] = {
        {"Femur", BodySide::Left, "en", "left femur"},
        {"Head of femur", BodySide::Right, "en", "right head of femur"},
        {"Бедренная кость", BodySide::Left, "ru", "левая бедренная кость"},
        {"Бедренная кость", BodySide::Right, "ru", "правая бедренная кость"},
        {"Большой ушной нерв", BodySide::Left, "ru", "левый большой ушной нерв"},
        {"Плечевое сплетение", BodySide::Left, "ru", "левое плечевое сплетение"},
        {"Передние зубчатые мышцы", BodySide::Left, "ru", "левые передние зубчатые мышцы"},
        {"Вдавление тройничного нерва", BodySide::Left, "ru", "левое вдавление тройничного нерва"},
        {"Мышца, поднимающая лопатку", BodySide::Left, "ru", "левая мышца, поднимающая лопатку"},
        {"Хрящ", BodySide::Left, "ru", "левый хрящ"},
        {"Гребень подвздошной кости", BodySide::Left, "ru", "левый гребень подвздошной кости"},
        {"Бугристость большеберцовой кости", BodySide::Right, "ru", "правая бугристость большеберцовой кости"},
        {"Разгибатель пальцев", BodySide::Left, "ru", "левый разгибатель пальцев"},
        {"Кость-трапеция", BodySide::Left, "ru", "левая кость-трапеция"},
        {"Грудино-ключично-сосцевидная мышца", BodySide::Left, "ru", "левая грудино-ключично-сосцевидная мышца"},
        {"Стремя", BodySide::Right, "ru", "правое стремя"},
        // The midline has no side to say.
        {"Sternum", BodySide::Midline, "en", "Sternum"},
        {"Грудина", BodySide::Midline, "ru", "Грудина"},
    };
    for (const SpokenCase& one : cases) {
        // Russian fills the first slot of the pair and English the second.
        const TextPair names =
            one.language == "ru" ? TextPair{std::string(one.name), ""} : TextPair{"", std::string(one.name)};
        EXPECT_EQ(SpokenName(names, one.side, one.language), one.spoken) << one.name;
    }
}

} // namespace
} // namespace soma::content
