// Text in the shared tokens keeps a contrast of at least 4.5 : 1 with every fill it is meant to lie on, in both themes.
#include "engine/io/files.h"
#include "engine/ui/style/style_sheet.h"
#include "engine/ui/style/style_values.h"
#include "tests/support/folders.h"

namespace soma::ui {
namespace {

using Tokens = std::map<std::string, Color, std::less<>>;

// The colours of a theme: the light ones on the root, and the theme's own over them.
Tokens ThemeColors(const StyleSheet& sheet, std::string_view themeClass) {
    // The two maps stay apart until the whole sheet is read, so it does not matter whether the
    // theme's rules stand before or after the root's. Within one map a later declaration replaces
    // an earlier one.
    Tokens light, theme;
    for (const StyleRule& rule : sheet.Rules()) {
        // Only the last step of the selector counts: a rule for a control inside a themed root
        // ends in the control, so its colours are not taken for tokens.
        const CompoundSelector& step = rule.selector.steps.back();
        const bool isRoot = step.type == "Root" || std::ranges::find(step.classes, "theme-light") != step.classes.end();
        const bool isTheme = std::ranges::find(step.classes, themeClass) != step.classes.end();
        for (const Declaration& declaration : *rule.declarations)
            if (const std::optional<Color> color = ParseColor(declaration.value);
                color && declaration.property.starts_with("--")) {
                if (isRoot)
                    light[declaration.property] = *color;
                if (isTheme)
                    theme[declaration.property] = *color;
            }
    }
    // merge moves over only the keys that theme lacks, so a token the theme sets itself keeps its
    // value and the rest fall back to the light one.
    theme.merge(light);
    return theme;
}

// Takes sRGB channels from 0 to 1 to linear light before weighing them. The weights add up to 1,
// so white gives 1 and black 0.
float Luminance(Color color) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(color.r) + 0.7152f * linear(color.g) + 0.0722f * linear(color.b);
}

float Contrast(Color text, Color fill) {
    const float one = Luminance(text), other = Luminance(fill);
    // The lighter of the two goes on top, so swapping the arguments changes nothing. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, and two equal colours
    // give 1.
    return (std::max(one, other) + 0.05f) / (std::min(one, other) + 0.05f);
}

TEST(Tokens, TextContrastsWithItsFillsInBothThemes) {
    const auto sheet =
        StyleSheet::Parse(files::Read(SourceFolder() / "assets/ui/theme/tokens.css").value(), "tokens.css");
    struct Pairs {
        std::string_view text;
        std::vector<std::string_view> fills;
    };
    const std::vector<Pairs> pairs{
        {"--text",
         {"--background", "--surface", "--surface-raised", "--surface-sunken", "--hover", "--pressed", "--accent-soft",
          "--danger-soft-hover", "--tonal", "--tonal-hover"}},
        {"--text-secondary",
         {"--background", "--surface", "--surface-raised", "--surface-sunken", "--hover", "--pressed",
          "--accent-soft"}},
        {"--accent-text",
         {"--background", "--surface", "--surface-raised", "--surface-sunken", "--hover", "--accent-soft",
          "--accent-soft-hover"}},
        {"--on-accent", {"--accent", "--accent-hover", "--accent-pressed"}},
        {"--danger", {"--background", "--surface", "--danger-soft", "--danger-soft-hover"}},
        {"--success", {"--background", "--surface", "--success-soft"}},
        {"--on-tooltip", {"--tooltip"}},
    };
    for (const std::string_view theme : {"theme-light", "theme-dark"}) {
        const Tokens colors = ThemeColors(*sheet, theme);
        for (const Pairs& pair : pairs)
            for (const std::string_view fill : pair.fills) {
                // Ends the test at a missing token, since the find calls below would otherwise
                // dereference end(). A token whose value ParseColor does not read is missing too.
                ASSERT_TRUE(colors.contains(pair.text) && colors.contains(fill)) << pair.text << " " << fill;
                EXPECT_GE(Contrast(colors.find(pair.text)->second, colors.find(fill)->second), 4.5f)
                    << pair.text << " on " << fill << " in " << theme;
            }
    }
}

} // namespace
} // namespace soma::ui
