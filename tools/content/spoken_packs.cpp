#include "tools/content/spoken_packs.h"

#include "tools/content/parallel.h"

#include <fmt/format.h>

#include <map>

namespace soma::content {

namespace {

struct Utterance {
    std::string_view list;
    std::string_view language;
    std::string key;
    std::string_view text;
};

std::vector<Utterance> UtterancesOf(const Body& body) {
    std::vector<Utterance> utterances;
    for (const std::string_view language : kContentLanguages) {
        for (const Structure& structure : body.structures) {
            if (!structure.Speaks())
                continue;
            if (const std::string_view list = TermListOf(structure.PrimaryLayer()); !list.empty()) {
                utterances.push_back({list, language, PartAudioKey(structure.name, PartAudioKinds::Primary, language),
                                      structure.plainNames.In(language)});
                utterances.push_back({list, language, PartAudioKey(structure.name, PartAudioKinds::Secondary, language),
                                      structure.about.In(language)});
            }
            for (const Landmark& landmark : structure.landmarks)
                utterances.push_back({TermListOf(LayerCode::Landmark), language,
                                      PartAudioKey(landmark.record, PartAudioKinds::Primary, language),
                                      landmark.plainNames.In(language)});
        }
    }
    return utterances;
}

} // namespace

void AddSpokenPacks(const Body& body, PackageWriter& writer, unsigned threads, const ProgressLine& progress) {
    const std::vector<Utterance> utterances = UtterancesOf(body);
    std::vector<SpokenLine> lines;
    for (const Utterance& utterance : utterances)
        lines.push_back({utterance.text, utterance.language});
    if (progress)
        progress(fmt::format("speaking {} names and sentences", lines.size()));
    const std::vector<AudioClip> spoken = Speak(lines, threads);
    std::vector<std::string> clips(utterances.size());
    ForEachIndex(utterances.size(), threads,
                 [&](std::size_t index) { clips[index] = EncodeAudio(spoken[index], kSpokenFormat); });

    std::map<std::string, std::vector<PackageWriter::File>> packs;
    for (std::size_t index = 0; index < utterances.size(); ++index) {
        const std::string label = AudioPackKey(utterances[index].list, utterances[index].language);
        packs[label].push_back({utterances[index].key, AssetType::Clip, std::move(clips[index]), {label}});
    }
    for (const auto& [label, files] : packs)
        writer.AddFiles(label + ".pack", files);
}

} // namespace soma::content
