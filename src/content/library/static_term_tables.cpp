/*
 * Serves a fixed table of contents and the text keys that belong to it. The entries are numbered
 * at compile time, while the text keys are made at run time on first use and then kept until the
 * program ends, so the views handed out stay valid. Sections, entry lists and section keys share
 * one index, so their orders must agree. Most lookups fall back to the first section or an empty
 * key; TryFindSectionKey can also answer that there is none.
 */
#include "content/library/static_term_tables.h"

#include "engine/text/text.h"

#include <array>

namespace soma::static_terms {
namespace {

// clang-format off
constexpr std::array<TermSection, 6> kSections{{
    {"bone", "Кости", "Скелет человека"},
    {"joint", "Суставы", "Соединения костей"},
    {"muscle", "Мышцы", "Мышечная система"},
    {"vessel", "Сосуды", "Сердечно-сосудистая система"},
    {"nerve", "Нервы", "Нервная система"},
    {"organ", "Органы", "Внутренние органы"},
}};

// There must be at least as many labels as the longest section has entries, which is now the
// muscles with 16. A seventeenth entry there would read past the end while Numbered runs at
// compile time, and the build would stop.
constexpr std::array<std::string_view, 16> kLabels{
    "Урок 1", "Урок 2", "Урок 3", "Урок 4", "Урок 5", "Урок 6", "Урок 7", "Урок 8",
    "Урок 9", "Урок 10", "Урок 11", "Урок 12", "Урок 13", "Урок 14", "Урок 15", "Урок 16",
};

// An entry as it is written down below, without its label, since that follows from its position.
struct EntryText {
    std::string_view id;
    std::string_view title;
};

// Two titles stand in two sections, since the shoulder girdle and the lower limb are lessons on joints and on muscles.
constexpr std::array<EntryText, 5> kBoneEntries{{
    {"bone-skeleton", "Строение скелета"}, {"bone-skull", "Кости черепа"},
    {"bone-trunk", "Позвоночник и грудная клетка"}, {"bone-upper-limb", "Кости конечностей"},
    {"bone-lower-limb", "Кости конечностей"},
}};
// The count is kept by hand, here as in the other entry tables. With fewer rows than it states,
// the last entries would have an empty id and title; with more, the table does not compile.
constexpr std::array<EntryText, 12> kJointEntries{{
    {"joint-types", "Виды соединений костей"}, {"joint-skull", "Соединения черепа"},
    {"joint-spine", "Соединения позвоночника"}, {"joint-thorax", "Соединения грудной клетки"},
    {"joint-shoulder-girdle", "Плечевой пояс"}, {"joint-shoulder", "Плечевой сустав"},
    {"joint-elbow", "Локтевой сустав"}, {"joint-wrist", "Лучезапястный сустав и кисть"},
    {"joint-hip", "Таз и тазобедренный сустав"}, {"joint-lower-limb", "Нижняя конечность"},
    {"joint-knee", "Коленный сустав"}, {"joint-ankle", "Голеностопный сустав и стопа"},
}};
constexpr std::array<EntryText, 16> kMuscleEntries{{
    {"muscle-work", "Как работают мышцы"}, {"muscle-face", "Мышцы лица"},
    {"muscle-mastication", "Жевательные мышцы"}, {"muscle-neck", "Мышцы шеи"}, {"muscle-back", "Мышцы спины"},
    {"muscle-chest", "Мышцы груди"}, {"muscle-abdomen", "Мышцы живота"},
    {"muscle-shoulder-girdle", "Плечевой пояс"}, {"muscle-arm", "Мышцы плеча"},
    {"muscle-forearm", "Мышцы предплечья"}, {"muscle-hand", "Мышцы кисти"}, {"muscle-pelvis", "Мышцы таза"},
    {"muscle-thigh", "Мышцы бедра"}, {"muscle-lower-limb", "Нижняя конечность"},
    {"muscle-leg", "Мышцы голени"}, {"muscle-foot", "Мышцы стопы"},
}};
constexpr std::array<EntryText, 2> kVesselEntries{{
    {"vessel-heart", "Сердце и крупные сосуды"}, {"vessel-limbs", "Сосуды конечностей"},
}};
constexpr std::array<EntryText, 2> kNerveEntries{{
    {"nerve-brain", "Головной мозг"}, {"nerve-limbs", "Нервы конечностей"},
}};
constexpr std::array<EntryText, 2> kOrganEntries{{
    {"organ-chest", "Органы грудной полости"}, {"organ-abdomen", "Органы брюшной полости"},
}};
// clang-format on

template <std::size_t Count>
constexpr std::array<TermSectionEntry, Count> Numbered(const std::array<EntryText, Count>& texts) {
    // Numbering starts again in each section and follows the order of the rows: "vessel-heart"
    // becomes "Урок 1" and "vessel-limbs" "Урок 2". Moving a row therefore changes its label.
    std::array<TermSectionEntry, Count> entries{};
    for (std::size_t i = 0; i < Count; ++i)
        entries[i] = {texts[i].id, kLabels[i], texts[i].title};
    return entries;
}

// These arrays differ in length and so in type, which is why spans gather them below. The spans
// point into them, so they must live as long as the program.
constexpr auto kEntries0 = Numbered(kBoneEntries);
constexpr auto kEntries1 = Numbered(kJointEntries);
constexpr auto kEntries2 = Numbered(kMuscleEntries);
constexpr auto kEntries3 = Numbered(kVesselEntries);
constexpr auto kEntries4 = Numbered(kNerveEntries);
constexpr auto kEntries5 = Numbered(kOrganEntries);

// In the order of kSections.
constexpr std::array<std::span<const TermSectionEntry>, 6> kEntriesBySection{
    kEntries0, kEntries1, kEntries2, kEntries3, kEntries4, kEntries5,
};

// Owns its strings, because the keys are put together at run time and views of them are handed
// out.
struct SectionKeys {
    std::string label;
    std::string title;
};

// "terms.<section>.label" and ".title"; "terms.<entry id>.title".
const std::array<SectionKeys, 6>& SectionTextKeys() {
    // Made at the first call and only read afterwards. The language makes this initialisation
    // happen once even when several threads arrive together.
    static const auto keys = [] {
        std::array<SectionKeys, 6> made;
        for (std::size_t i = 0; i < kSections.size(); ++i)
            made[i] = {fmt::format("terms.{}.label", kSections[i].key),
                       fmt::format("terms.{}.title", kSections[i].key)};
        return made;
    }();
    return keys;
}

// Exact comparison. An unknown key gives nothing, and the callers turn that into index 0.
std::optional<std::size_t> IndexOf(std::string_view key) {
    for (std::size_t i = 0; i < kSections.size(); ++i)
        if (kSections[i].key == key)
            return i;
    return std::nullopt;
}

} // namespace

std::span<const TermSection> AllSections() {
    return kSections;
}

std::span<const TermSection> DefaultSections() {
    // The bones, joints and muscles, by position. Reordering kSections changes this choice, and
    // kEntriesBySection must be reordered with it.
    return std::span(kSections).first(3);
}

std::string_view DefaultSectionKey() {
    return kSections[0].key;
}

std::string_view DefaultEntryId() {
    // The first row of the bones, "bone-skeleton"; it belongs to the section that
    // DefaultSectionKey names.
    return kEntries0[0].id;
}

// Searches the default sections, so "muscle" finds its own section, while a key outside those
// three gives the bones. The reference points into the static table.
const TermSection& GetSection(std::string_view key) {
    for (const TermSection& section : DefaultSections())
        if (section.key == key)
            return section;
    return kSections[0];
}

// An unknown key gives the entries of the bones, so the span is never empty.
std::span<const TermSectionEntry> GetSectionEntries(std::string_view key) {
    return kEntriesBySection[IndexOf(key).value_or(0)];
}

std::string_view GetSectionLabelKey(std::string_view key) {
    return SectionTextKeys()[IndexOf(key).value_or(0)].label;
}

std::string_view GetSectionTitleKey(std::string_view key) {
    return SectionTextKeys()[IndexOf(key).value_or(0)].title;
}

// "bone-skull" gives "terms.bone-skull.title"; "Bone-Skull" or an unlisted id gives an empty view.
std::string_view LookupTermTable(std::string_view entryId) {
    static const auto keys = [] {
        // The transparent comparison lets a string view be looked up without making a string of it
        // first.
        std::map<std::string, std::string, std::less<>> made;
        for (const auto entries : kEntriesBySection)
            for (const TermSectionEntry& entry : entries)
                made.emplace(entry.id, fmt::format("terms.{}.title", entry.id));
        return made;
    }();
    const auto found = keys.find(entryId);
    return found != keys.end() ? std::string_view(found->second) : std::string_view();
}

std::optional<std::string_view> TryFindSectionKey(std::string_view entryId) {
    if (text::IsBlank(entryId))
        return std::nullopt;
    // The listed ids are gone through before the prefix is looked at, so a listed id gets its own
    // section whatever it begins with: "Vessel-Limbs" gives "vessel".
    for (std::size_t i = 0; i < kSections.size(); ++i)
        for (const TermSectionEntry& entry : kEntriesBySection[i])
            if (text::EqualsIgnoreCase(entry.id, entryId))
                return kSections[i].key;
    // An unlisted "item-12" gives "bone".
    if (text::StartsWithIgnoreCase(entryId, kContentIdPrefix))
        return kSections[0].key;
    return std::nullopt;
}

} // namespace soma::static_terms
