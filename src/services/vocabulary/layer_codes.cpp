/*
 * Converts between layer codes and their spellings and sorts codes into families. Category lists
 * are judged by their first entry, which goes through the same parser as a single code.
 */
#include "services/vocabulary/layer_codes.h"

#include "engine/text/text.h"

#include <algorithm>

namespace soma {

namespace {

using enum LayerCode;

// The text of a code stands at its enum value minus one. A new code must take the same place in
// both lists, or the later texts shift.
constexpr std::array<std::string_view, 27> kCodeTexts{
    "artery",    "digestive", "bone",     "cartilage", "brain", "heart",   "respiratory", "urinary", "genital",
    "endocrine", "fascia",    "joint",    "immune",    "lymph", "muscle1", "muscle2",     "muscle3", "muscle",
    "organ",     "nerve",     "landmark", "eye",       "ear",   "skin",    "other",       "vein",    "oral",
};

constexpr std::pair<std::string_view, LayerCode> kOtherSpellings[] = {
    {"ligament", Joint}, {"nervous", Nerve}, {"misc", Other}};

bool IsOneOf(std::optional<LayerCode> code, std::initializer_list<LayerCode> codes) {
    return code && std::ranges::find(codes, *code) != codes.end();
}

} // namespace

std::string_view LayerCodeText(LayerCode code) {
    // Artery, with value 1, reads index 0. A value outside 1 to 27 makes at() throw.
    return kCodeTexts.at(static_cast<std::size_t>(code) - 1);
}

std::optional<LayerCode> TryParseLayerCode(std::string_view text) {
    const std::string spelling = TrimLower(text);
    for (const auto& [other, code] : kOtherSpellings)
        if (spelling == other)
            return code;
    const auto found = std::ranges::find(kCodeTexts, spelling);
    // The spelling "other" gives nothing, while "misc" has already returned Other from the loop
    // above.
    if (found == kCodeTexts.end() || spelling == LayerCodeText(Other))
        return std::nullopt;
    return static_cast<LayerCode>(found - kCodeTexts.begin() + 1);
}

// Second spellings stay as they are: "Ligament, bone" gives "ligament", where PrimaryLayer gives
// Joint. Without a comma, find returns npos and substr takes the whole text.
std::string NormalizeLayerCode(std::string_view categories) {
    return TrimLower(categories.substr(0, categories.find(',')));
}

std::optional<LayerCode> PrimaryLayer(std::string_view categories) {
    return TryParseLayerCode(categories.substr(0, categories.find(',')));
}

bool IsLayer(std::string_view categories, LayerCode code) {
    return PrimaryLayer(categories) == code;
}

bool IsAnyLayer(std::string_view categories, std::initializer_list<LayerCode> codes) {
    return IsOneOf(PrimaryLayer(categories), codes);
}

bool IsMuscleDepth(LayerCode code) {
    return IsOneOf(code, {DeepMuscle, MiddleMuscle, SuperficialMuscle});
}

bool IsMuscleLayer(LayerCode code) {
    return code == Muscle || IsMuscleDepth(code);
}

bool IsOrganLayer(LayerCode code) {
    return IsOneOf(code, {Organ, Digestive, Respiratory, Urinary, Genital, Endocrine, Immune, Eye, Ear, Oral});
}

int LayerOrderIndex(LayerCode code) {
    const auto found = std::ranges::find(kLayerOrder, code);
    // 999 lies beyond every real position, so layers without one sort to the end.
    return found != kLayerOrder.end() ? static_cast<int>(found - kLayerOrder.begin()) : 999;
}

std::string TrimLower(std::string_view text) {
    return text::ToLower(text::Trim(text));
}

} // namespace soma
