/*
 * Works out all that is to be said for a body, gets a clip for each utterance from the cache or by
 * speaking it, and writes one pack for each pair of term list and language. A single ordered list
 * of utterances drives everything: clips carry no key of their own and are matched to their
 * utterances only by index, through speaking, encoding, the cache record and packing. Any change
 * to the order must therefore also change the cache key, which it does because the key is made
 * from the utterances in that order.
 */
#include "tools/content/spoken_packs.h"

#include "engine/text/text.h"
#include "tools/content/parallel.h"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace soma::content {

namespace {

// The side's adjective in the gender or number of a name, which the ending of its first word gives.
struct RussianSide {
    // The first row whose ending fits wins, so an ending must stand above any shorter one it
    // contains. "сухожилие" meets "лие" and gives "правое"; had "ие" stood higher it would give
    // the plural "правые".
    std::string_view ending;
    std::string_view right;
    std::string_view left;
};

// The longer endings first: nouns in "-ение" are neuter where adjectives in "-ние" are plural, and "стремя" is neuter.
constexpr RussianSide kRussianSides[] = {
    {"мя", "правое", "левое"},  {"ение", "правое", "левое"}, {"ание", "правое", "левое"}, {"тие", "правое", "левое"},
    {"лие", "правое", "левое"}, {"тель", "правый", "левый"}, {"ень", "правый", "левый"},  {"ая", "правая", "левая"},
    {"яя", "правая", "левая"},  {"ый", "правый", "левый"},   {"ий", "правый", "левый"},   {"ой", "правый", "левый"},
    {"ое", "правое", "левое"},  {"ее", "правое", "левое"},   {"ье", "правое", "левое"},   {"ые", "правые", "левые"},
    {"ие", "правые", "левые"},  {"ы", "правые", "левые"},    {"и", "правые", "левые"},    {"а", "правая", "левая"},
    {"я", "правая", "левая"},   {"ь", "правая", "левая"},    {"о", "правое", "левое"},    {"е", "правое", "левое"},
};

// Looks only at the first word, up to a space or comma, or at the whole name when it has neither.
// "Бедренная кость" is judged by "Бедренная", which fits "ая" and gives "правая" or "левая". Both
// separators are ASCII, so the cut cannot fall inside a UTF-8 character.
std::string_view RussianSideWord(std::string_view name, BodySide side) {
    // A compound adjective ("грудино-ключично-сосцевидная") ends as its last part.
    const std::string_view first = name.substr(0, name.find_first_of(" ,"));
    const auto found = std::ranges::find_if(
        kRussianSides, [&](const RussianSide& form) { return text::EndsWithIgnoreCase(first, form.ending); });
    // A noun that ends in a consonant is masculine.
    if (found == std::end(kRussianSides))
        return side == BodySide::Right ? "правый" : "левый";
    return side == BodySide::Right ? found->right : found->left;
}

} // namespace

// A midline name comes back as written, capitals included. Otherwise the name is lowercased
// because the side's word now goes before it: "Femur" on the right becomes "right femur". Any
// language but Russian gets the English words.
std::string SpokenName(const TextPair& names, BodySide side, std::string_view language) {
    const std::string& name = names.In(language);
    if (side == BodySide::Midline)
        return name;
    const std::string_view word = language == kRussian      ? RussianSideWord(name, side)
                                  : side == BodySide::Right ? "right"
                                                            : "left";
    return fmt::format("{} {}", word, text::ToLower(name));
}

namespace {

// Owns its key and text, since both are built for it. The lines given to Speak are views of this
// text, so the utterances must outlive that call.
struct Utterance {
    std::string_view list;
    std::string_view language;
    std::string key;
    std::string text;
};

// The order is fixed by the body alone: language, then structure, then its name, its sentence and
// its landmarks. For each language, a right-side structure with a term list and one landmark gives
// four utterances, and a left-side one gives two.
std::vector<Utterance> UtterancesOf(const Body& body) {
    std::vector<Utterance> utterances;
    for (const std::string_view language : kContentLanguages) {
        for (const Structure& structure : body.structures) {
            // The left side says its own name, and shares the right side's sentence.
            const bool speaksAbout = structure.side != BodySide::Left;
            // A structure whose primary layer has no term list is not spoken itself, but its
            // landmarks below still are.
            if (const std::string_view list = TermListOf(structure.PrimaryLayer()); !list.empty()) {
                utterances.push_back({list, language, PartAudioKey(structure.name, PartAudioKinds::Primary, language),
                                      SpokenName(structure.plainNames, structure.side, language)});
                if (speaksAbout)
                    utterances.push_back({list, language,
                                          PartAudioKey(structure.name, PartAudioKinds::Secondary, language),
                                          structure.about.In(language)});
            }
            const std::string_view landmarks = TermListOf(LayerCode::Landmark);
            for (const Landmark& landmark : structure.landmarks) {
                utterances.push_back({landmarks, language,
                                      PartAudioKey(landmark.record, PartAudioKinds::Primary, language),
                                      SpokenName(landmark.plainNames, structure.side, language)});
                if (speaksAbout)
                    utterances.push_back({landmarks, language,
                                          PartAudioKey(landmark.record, PartAudioKinds::Secondary, language),
                                          landmark.about.In(language)});
            }
        }
    }
    return utterances;
}

} // namespace

namespace {

// The clips in the order of the utterances, each after a line with its size in bytes.
std::string CacheRecord(const std::vector<std::string>& clips) {
    // The size in front lets a clip hold any bytes, newlines among them. The clips "ab" and ""
    // become "2\nab0\n".
    std::string record;
    for (const std::string& clip : clips)
        record += fmt::format("{}\n", clip.size()) + clip;
    return record;
}

// Accepts a record only if it holds exactly `count` clips and nothing more. Any other record gives
// nullopt, which the caller treats like a missing one and speaks the lines again.
std::optional<std::vector<std::string>> ReadCacheRecord(std::string_view record, std::size_t count) {
    std::vector<std::string> clips;
    while (clips.size() < count) {
        const std::size_t end = record.find('\n');
        if (end == record.npos)
            return std::nullopt;
        // strtoull needs a terminated string, hence the copy.
        const std::string size(record.substr(0, end));
        char* stop = nullptr;
        const unsigned long long bytes = std::strtoull(size.c_str(), &stop, 10);
        // An empty size would parse as 0, so it is refused by name, and `*stop` refuses anything
        // after the digits. The size is compared with what is left after the newline rather than
        // added to `end`, as a huge number could make that sum wrap.
        if (size.empty() || *stop || bytes > record.size() - end - 1)
            return std::nullopt;
        clips.emplace_back(record.substr(end + 1, bytes));
        record.remove_prefix(end + 1 + bytes);
    }
    if (!record.empty())
        return std::nullopt;
    return clips;
}

} // namespace

void AddSpokenPacks(const Body& body, PackageWriter& writer, const MeshCache& cache, unsigned threads,
                    const ProgressLine& progress) {
    const std::vector<Utterance> utterances = UtterancesOf(body);
    std::string said;
    // The term list is left out of the digest: it decides only which pack a clip goes into, and
    // that is worked out afresh below.
    for (const Utterance& utterance : utterances)
        said += fmt::format("{}\t{}\t{}\n", utterance.key, utterance.language, utterance.text);
    const std::string cacheKey = cache.KeyOf("spoken names\n" + said);
    std::optional<std::vector<std::string>> clips;
    // A record that is found but cannot be read leaves `clips` empty, so the branch below covers
    // both cases.
    if (const std::optional<std::string> kept = cache.FindBytes(cacheKey))
        clips = ReadCacheRecord(*kept, utterances.size());
    if (!clips) {
        std::vector<SpokenLine> lines;
        for (const Utterance& utterance : utterances)
            lines.push_back({utterance.text, utterance.language});
        if (progress)
            progress(fmt::format("speaking {} names and sentences", lines.size()));
        // Speak must run while this process has no other thread at work, so the threaded encoding
        // starts only after it returns.
        const std::vector<SpokenClip> spoken = Speak(lines, threads);
        // Sized beforehand so that each index writes to its own slot and the threads need no lock.
        clips.emplace(utterances.size());
        ForEachIndex(utterances.size(), threads,
                     [&](std::size_t index) { (*clips)[index] = EncodeAudio(spoken[index].audio, kSpokenFormat); });
        cache.StoreBytes(cacheKey, CacheRecord(*clips));
    } else if (progress) {
        progress(fmt::format("{} names and sentences were kept from the last build", utterances.size()));
    }
    // Done on both paths, and after the store, so the record in use is the one that stays.
    cache.KeepOnly({cacheKey});

    std::map<std::string, std::vector<PackageWriter::File>> packs;
    for (std::size_t index = 0; index < utterances.size(); ++index) {
        // The clips are moved out here, so the cache record has to be written before this loop.
        const std::string label = AudioPackKey(utterances[index].list, utterances[index].language);
        packs[label].push_back({utterances[index].key, AssetType::Clip, std::move((*clips)[index]), {label}});
    }
    for (const auto& [label, files] : packs)
        writer.AddFiles(label + ".pack", files);
}

} // namespace soma::content
