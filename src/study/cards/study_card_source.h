// The cards of the card study: one for each structure, each of its two recordings (its name and its sentence) and the
// content language, where the content packages hold that recording. Main thread only.
#pragma once

#include "backend/card_records.h"
#include "engine/packages/packages.h"
#include "services/localization/localization_service.h"
#include "services/vocabulary/structure_record.h"

namespace soma {

class IStudyCardSource {
public:
    virtual ~IStudyCardSource() = default;

    // Sorted by status (new, pending, set aside, learned, anything else), then by title and variant. The progress
    // records give each card its status and its further values; a card without one is New.
    virtual Task<std::vector<StudyCard>> BuildCardsAsync(std::string language, std::vector<CardProgress> progress,
                                                         CancellationToken token) = 0;
};

class StudyCardSource final : public Object, public IStudyCardSource {
public:
    // The two recordings of a structure, as the content tool names them.
    static constexpr std::string_view kNameVariant = "name";
    static constexpr std::string_view kSentenceVariant = "about";
    static constexpr std::string_view kTitleSeparator = " · ";

    StudyCardSource(const IStructureCatalog& catalogue, Packages& packages, ILocalizationService& localization)
        : catalogue(catalogue), packages(packages), localization(localization) {}

    Task<std::vector<StudyCard>> BuildCardsAsync(std::string language, std::vector<CardProgress> progress,
                                                 CancellationToken token) override;

    // "Humerus (r)_name_ru"
    static std::string CardId(std::string_view entry, std::string_view variant, std::string_view language);
    // 0 for New up to 3 for Learned; 4 for any other text.
    static int StatusRank(std::string_view status);
    // Sorts as BuildCardsAsync does.
    static void SortCards(std::vector<StudyCard>& cards, std::string_view language);

private:
    bool HasClip(const std::string& key) const;
    // The recording's kind in words, where the interface has them.
    std::string VariantWord(std::string_view variant) const;

    const IStructureCatalog& catalogue;
    Packages& packages;
    ILocalizationService& localization;
};

} // namespace soma
