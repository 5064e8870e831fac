/*
 * Builds the study cards of one content language by walking the structure catalogue and keeping
 * each recording that the packages can locate. One key made from structure, variant and language
 * names the card, finds its clip and matches its saved progress, so a change to its format affects
 * all three. Lookup tables come first, then each card is filtered and filled, and the sort comes
 * last.
 */
#include "study/cards/study_card_source.h"

#include "engine/text/collator.h"
#include "engine/text/text.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/model_kinds.h"
#include "ui/texts.h"

#include <map>

namespace soma {
namespace {

using IgnoringCase =
    decltype([](std::string_view left, std::string_view right) { return text::CompareIgnoreCase(left, right) < 0; });

// Any language but the second content language, an unknown one included, gets the default text.
const std::string& PickName(const TextPair& pair, std::string_view language) {
    return text::EqualsIgnoreCase(language, kContentLanguages[1]) ? pair.otherText : pair.defaultText;
}

// Every variant but the name one reads the second pair, so a third variant would need its own case
// here.
const TextPair& PairOf(const StructureRecord& record, std::string_view variant) {
    return text::EqualsIgnoreCase(variant, StudyCardSource::kNameVariant) ? record.names : record.secondNames;
}

// The right side's twin of a left-side structure's name; none for any other name.
std::optional<std::string> MirrorName(std::string_view name) {
    const std::string_view left = SideSuffix(Side::Left);
    if (text::IsBlank(name) || !text::EndsWithIgnoreCase(name, left))
        return std::nullopt;
    // Only the ending is swapped, so the rest of the name must match the twin's, apart from case,
    // for the lookup to succeed.
    return std::string(name.substr(0, name.size() - left.size())) + std::string(SideSuffix(Side::Right));
}

} // namespace

std::string StudyCardSource::CardId(std::string_view entry, std::string_view variant, std::string_view language) {
    return fmt::format("{}{}{}{}{}", entry, kKeySeparator, variant, kKeySeparator, language);
}

int StudyCardSource::StatusRank(std::string_view status) {
    // The rank is the index in this array and a miss gives its length, 4, so reordering the array
    // reorders the cards. The match minds case.
    constexpr std::array kOrder{cards::kNew, cards::kPending, cards::kSetAside, cards::kLearned};
    const auto found = std::ranges::find(kOrder, status);
    return static_cast<int>(found - kOrder.begin());
}

void StudyCardSource::SortCards(std::vector<StudyCard>& cards, std::string_view language) {
    const Collator collator{std::string(language)};
    std::ranges::stable_sort(cards, [&](const StudyCard& left, const StudyCard& right) {
        if (const int a = StatusRank(left.status), b = StatusRank(right.status); a != b)
            return a < b;
        // Titles that differ only in case count as equal, which leaves the choice to the variant.
        if (text::CompareIgnoreCase(left.title, right.title) != 0)
            return collator(left.title, right.title);
        return collator(left.variant, right.variant);
    });
}

std::string StudyCardSource::VariantWord(std::string_view variant) const {
    return Tr(localization, variant == kNameVariant ? "cards.variant.name"_text : "cards.variant.about"_text);
}

bool StudyCardSource::HasClip(const std::string& key) const {
    return !packages.Locate(key, AssetType::Clip).empty();
}

Task<std::vector<StudyCard>> StudyCardSource::BuildCardsAsync(std::string language, std::vector<CardProgress> progress,
                                                              CancellationToken token) {
    // HasClip asks the packages below, so they are initialized first.
    co_await packages.InitializeAsync();
    std::map<std::string, const CardProgress*, std::less<>> savedById;
    // The map points into the progress records, which the coroutine holds by value and must not
    // change while it runs. Of several records with one id, the first counts.
    for (const CardProgress& entry : progress)
        if (!text::IsBlank(entry.cardId))
            savedById.emplace(entry.cardId, &entry);
    const std::vector<const StructureRecord*> records = catalogue.All();
    std::map<std::string, const StructureRecord*, IgnoringCase> byName;
    for (const StructureRecord* record : records)
        if (record && !text::IsBlank(record->name))
            byName.emplace(record->name, record);

    // A left structure whose right twin says the same, and has its recording, leaves the card to the twin.
    const auto mirrored = [&](const StructureRecord& record, std::string_view variant, const std::string& spoken) {
        const std::optional<std::string> mirror = MirrorName(record.name);
        // A right-side structure has no mirror name and is not dropped here, so a pair cannot lose
        // both its cards.
        if (!mirror)
            return false;
        const auto twin = byName.find(*mirror);
        if (twin == byName.end() || PickName(PairOf(*twin->second, variant), language) != spoken)
            return false;
        // The twin's clip is looked up under the twin's own spelling. Without this check, a text
        // recorded only for the left side would get no card at all.
        return HasClip(CardId(twin->second->name, variant, language));
    };

    std::vector<StudyCard> cards;
    for (const StructureRecord* record : records) {
        token.ThrowIfCancelled();
        if (!record || text::IsBlank(record->name))
            continue;
        for (const std::string_view variant : {kNameVariant, kSentenceVariant}) {
            const std::string& spoken = PickName(PairOf(*record, variant), language);
            if (text::IsBlank(spoken) || mirrored(*record, variant, spoken))
                continue;
            std::string id = CardId(record->name, variant, language);
            // A structure gives two cards, one or none, depending on which of its clips exist.
            if (!HasClip(id))
                continue;
            // The record's categories become the group tags and its kinds the category tags. The
            // id is copied, not moved, because the progress lookup below still reads it.
            StudyCard card{.id = id,
                           .entryKey = record->name,
                           .language = language,
                           .variant = std::string(variant),
                           .groupTags = record->categories,
                           .categoryTags = record->kinds,
                           .title = fmt::format("{}{}{}", PickName(record->names, language), kTitleSeparator,
                                                VariantWord(variant)),
                           .text = spoken};
            if (const auto saved = savedById.find(id); saved != savedById.end()) {
                const CardProgress& entry = *saved->second;
                // A blank saved status keeps the card's default one, while the other saved values
                // are taken over even when empty.
                if (!text::IsBlank(entry.status))
                    card.status = entry.status;
                card.submittedText = entry.submittedText;
                card.audioAddress = entry.audioAddress;
                card.optionB = entry.rate;
                card.optionC = entry.voice;
                card.extra = entry.extra;
            }
            cards.push_back(std::move(card));
        }
    }
    SortCards(cards, language);
    co_return cards;
}

} // namespace soma
