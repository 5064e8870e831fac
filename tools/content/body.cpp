#include "tools/content/body.h"

#include "content/catalogues/content_tables.h"
#include "engine/text/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

namespace soma::content {

namespace {

constexpr std::string_view kForbiddenInNames = "_,;|./()[]{}";

struct SideWords {
    std::string_view en;
    std::string_view ru;
};

constexpr SideWords kRightWords{" (right)", " (справа)"};
constexpr SideWords kLeftWords{" (left)", " (слева)"};

// A field of a block that makes relation rows, and which way they point.
struct RelationField {
    std::string_view key;
    std::string_view kind;
    // The row runs from the named structure to this block's structure, not the other way.
    bool inward = false;
    // The layers one of which the named structure must have; none for any.
    std::initializer_list<LayerCode> targetLayers = {};
    bool landmark = false;
};

const RelationField kRelationFields[] = {
    {"parent", relation::kBranchOf},
    {"origin", relation::kArisesFrom, false, {LayerCode::Bone, LayerCode::Cartilage}},
    {"insertion", relation::kInsertsOn, false, {LayerCode::Bone, LayerCode::Cartilage}},
    {"artery", relation::kSupplies, true, {LayerCode::Artery}},
    {"vein", relation::kDrains, true, {LayerCode::Vein}},
    {"nerve", relation::kInnervates, true, {LayerCode::Nerve}},
    {"originAt", relation::kArisesAt, false, {}, true},
    {"insertionAt", relation::kInsertsAt, false, {}, true},
    {"attachesAt", relation::kAttachesAt, false, {}, true},
    {"passesBy", relation::kPassesBy, false, {}, true},
};

std::optional<std::string> NameFault(std::string_view name) {
    if (text::IsBlank(name))
        return "a name may not be blank";
    if (text::Trim(name) != name)
        return fmt::format("the name '{}' has blanks at its ends", name);
    if (HasSideSuffix(name))
        return fmt::format("the name '{}' ends with a side; write it without, and 'side: both'", name);
    if (const std::size_t bad = name.find_first_of(kForbiddenInNames); bad != name.npos)
        return fmt::format("the name '{}' holds '{}', which names may not", name, name[bad]);
    return std::nullopt;
}

// What one block says, before it is made into one structure per side.
struct Draft {
    const TableBlock* block;
    bool paired = false;
    Structure common;
};

TextPair WithWords(const TextPair& names, BodySide side) {
    if (side == BodySide::Midline)
        return names;
    const SideWords& words = side == BodySide::Right ? kRightWords : kLeftWords;
    return {names.defaultText + std::string(words.ru), names.otherText + std::string(words.en)};
}

std::optional<PairSide> PairSideOf(BodySide side) {
    if (side == BodySide::Midline)
        return std::nullopt;
    return side == BodySide::Right ? PairSide::Right : PairSide::Left;
}

std::string_view SideName(BodySide side) {
    return side == BodySide::Right ? "right" : side == BodySide::Left ? "left" : "midline";
}

// The lines of a field that a structure on this side reads.
std::vector<const TableField*> FieldsOnSide(const TableBlock& block, std::string_view key, BodySide side) {
    const std::optional<PairSide> pair = PairSideOf(side);
    return pair ? block.AllOnSide(key, *pair) : block.All(key);
}

// Whether a structure on this side reads lines of the field that the right side does not, so that their faults are
// its own to report; otherwise the right reports them once for both.
bool ReadsOwnLines(const TableBlock& block, std::string_view key, BodySide side) {
    return side != BodySide::Left || FieldsOnSide(block, key, side) != FieldsOnSide(block, key, BodySide::Right);
}

std::string NameOnSide(std::string_view latin, BodySide side) {
    if (side == BodySide::Midline)
        return std::string(latin);
    return fmt::format("{} {}", latin, SideSuffix(side == BodySide::Right ? Side::Right : Side::Left));
}

class Expander {
public:
    Expander(Tables& tables, Faults& faults) : tables(tables), faults(faults) {}

    Body Run() {
        for (const TableBlock& block : tables.blocks)
            AddDraft(block);
        for (const Draft& draft : drafts)
            for (const BodySide side : SidesOf(draft))
                body.structures.push_back(OnSide(draft, side));
        CheckUniqueNames();
        for (std::size_t index = 0; index < body.structures.size(); ++index)
            Relate(index);
        CheckParentCycles();
        CheckContainment();
        body.points = std::move(tables.points);
        return std::move(body);
    }

private:
    static std::vector<BodySide> SidesOf(const Draft& draft) {
        if (draft.paired)
            return {BodySide::Right, BodySide::Left};
        return {BodySide::Midline};
    }

    void Require(const TableBlock& block, std::string_view key, std::string_view what, std::string& into) {
        if (const TableField* field = block.Find(key))
            into = field->value;
        else
            faults.Add(block.place, fmt::format("'{}' lacks '{}', {}", block.latin, key, what));
    }

    void AddDraft(const TableBlock& block) {
        Draft draft{&block};
        Structure& common = draft.common;
        common.latin = block.latin;
        common.place = block.place;
        if (const auto fault = NameFault(block.latin); fault && !block.latin.empty())
            faults.Add(block.place, *fault);

        if (const TableField* side = block.Find("side")) {
            draft.paired = side->value == "both";
            if (!draft.paired && side->value != "none")
                faults.Add(side->place, fmt::format("unknown side '{}'; it is 'both' or 'none'", side->value));
        }
        Require(block, "ru", "the Russian name", common.plainNames.defaultText);
        Require(block, "en", "the English name", common.plainNames.otherText);
        Require(block, "about.ru", "the Russian sentence", common.about.defaultText);
        Require(block, "about.en", "the English sentence", common.about.otherText);

        if (const TableField* layers = block.Find("layers")) {
            for (const std::string& code : text::SplitTrimmed(layers->value, ',')) {
                const std::optional<LayerCode> layer = TryParseLayerCode(code);
                if (!layer)
                    faults.Add(layers->place, fmt::format("unknown layer '{}'", code));
                else if (*layer == LayerCode::Landmark)
                    faults.Add(layers->place, "the layer 'landmark' is only for landmarks, which 'landmark:' makes");
                else if (std::ranges::find(common.layers, *layer) == common.layers.end())
                    common.layers.push_back(*layer);
            }
        } else {
            faults.Add(block.place, fmt::format("'{}' lacks 'layers'", block.latin));
        }
        if (common.layers.empty())
            common.layers.push_back(LayerCode::Other);

        if (const TableField* kinds = block.Find("kinds")) {
            for (const std::string& token : text::SplitTrimmed(kinds->value, ',')) {
                const std::optional<ModelKind> kind = TryParseKind(token);
                if (!kind || HasSideSuffix(token))
                    faults.Add(kinds->place, fmt::format("unknown kind '{}'", token));
                else
                    AddKind(common.kinds, *kind);
            }
        } else {
            faults.Add(block.place, fmt::format("'{}' lacks 'kinds'", block.latin));
        }
        AddKind(common.kinds, ModelKind::Body);

        if (const TableField* detail = block.Find("detail")) {
            if (std::ranges::find(kDetailModels, detail->value) == kDetailModels.end())
                faults.Add(detail->place, fmt::format("unknown detail model '{}'", detail->value));
            else
                common.detail = detail->value;
        }
        CheckSidedFields(draft);
        for (const BodySide side : SidesOf(draft))
            if (FieldsOnSide(block, "meshes", side).empty() && FieldsOnSide(block, "shape", side).empty())
                faults.Add(block.place, draft.paired
                                            ? fmt::format("the {} side of '{}' has neither 'shape' nor "
                                                          "'meshes'",
                                                          SideName(side), block.latin)
                                            : fmt::format("'{}' has neither 'shape' nor 'meshes'", block.latin));

        ReadLandmarks(block, common);
        drafts.push_back(std::move(draft));
    }

    // A side's own lines belong to a paired block, and replace the shared ones only for that side: shared lines that
    // both sides replace serve neither.
    void CheckSidedFields(const Draft& draft) {
        const TableBlock& block = *draft.block;
        std::set<std::string_view> reported;
        for (const TableField& field : block.fields) {
            if (!field.OwnSide()) {
                if (draft.paired && !block.All(SidedKey(field.key, PairSide::Right)).empty() &&
                    !block.All(SidedKey(field.key, PairSide::Left)).empty() && reported.insert(field.key).second)
                    faults.Add(field.place, fmt::format("'{}' serves neither side, since both give their own '{}.r' "
                                                        "and '{}.l'",
                                                        field.key, field.key, field.key));
            } else if (!draft.paired) {
                faults.Add(field.place, fmt::format("'{}' gives one side its own line, but '{}' has no sides; add "
                                                    "'side: both'",
                                                    field.key, block.latin));
            }
        }
    }

    static void AddKind(std::vector<ModelKind>& kinds, ModelKind kind) {
        const auto add = [&](ModelKind one) {
            if (std::ranges::find(kinds, one) == kinds.end())
                kinds.push_back(one);
        };
        if (kind == ModelKind::Body) {
            std::erase(kinds, ModelKind::Body);
            kinds.push_back(ModelKind::Body);
            return;
        }
        add(kind);
        if (kind == ModelKind::Neck)
            add(ModelKind::Head);
    }

    // Each sentence belongs to the landmark above it.
    void ReadLandmarks(const TableBlock& block, Structure& host) {
        constexpr std::string_view kSentences[] = {"landmark.about.ru", "landmark.about.en"};
        std::optional<std::size_t> current;
        for (const TableField& field : block.fields) {
            if (field.key == "landmark") {
                const std::size_t before = host.landmarks.size();
                ReadLandmark(field, host);
                current = host.landmarks.size() > before ? std::optional(before) : std::nullopt;
                continue;
            }
            const auto sentence = std::ranges::find(kSentences, field.key);
            if (sentence == std::end(kSentences))
                continue;
            if (!current) {
                faults.Add(field.place, fmt::format("'{}' follows no landmark", field.key));
                continue;
            }
            std::string& into = sentence == std::begin(kSentences) ? host.landmarks[*current].about.defaultText
                                                                   : host.landmarks[*current].about.otherText;
            if (!into.empty())
                faults.Add(field.place,
                           fmt::format("the landmark '{}' has '{}' twice", host.landmarks[*current].latin, field.key));
            into = field.value;
        }
        for (const Landmark& landmark : host.landmarks)
            for (const std::string_view key : kSentences)
                if ((key == kSentences[0] ? landmark.about.defaultText : landmark.about.otherText).empty())
                    faults.Add(landmark.where,
                               fmt::format("the landmark '{}' lacks '{}', its own {} sentence", landmark.latin, key,
                                           key == kSentences[0] ? "Russian" : "English"));
    }

    void ReadLandmark(const TableField& field, Structure& host) {
        std::vector<std::string> parts;
        for (const std::string& part : text::Split(field.value, '|'))
            parts.emplace_back(text::Trim(part));
        if (parts.size() != 4) {
            faults.Add(field.place, "a landmark is written '<Latin> | <English> | <Russian> | <place>'");
            return;
        }
        const char* const what[] = {"Latin name", "English name", "Russian name", "place"};
        for (std::size_t part = 0; part < parts.size(); ++part)
            if (parts[part].empty())
                faults.Add(field.place, fmt::format("the landmark lacks its {}", what[part]));
        if (parts.front().empty())
            return;
        if (const auto fault = NameFault(parts[0]))
            faults.Add(field.place, *fault);
        for (const Landmark& other : host.landmarks)
            if (text::EqualsIgnoreCase(other.latin, parts[0]))
                faults.Add(field.place, fmt::format("'{}' has the landmark '{}' twice (first at line {})", host.latin,
                                                    parts[0], other.where.line));
        host.landmarks.push_back(
            {.latin = parts[0], .plainNames = {parts[2], parts[1]}, .place = parts[3], .where = field.place});
    }

    Structure OnSide(const Draft& draft, BodySide side) {
        Structure structure = draft.common;
        structure.side = side;
        for (const TableField* meshes : FieldsOnSide(*draft.block, "meshes", side))
            structure.meshes.push_back(meshes->value);
        for (const TableField* shape : FieldsOnSide(*draft.block, "shape", side))
            structure.shapes.push_back(*shape);
        structure.ownShape = side == BodySide::Left && ReadsOwnLines(*draft.block, "shape", side);
        structure.name = NameOnSide(structure.latin, side);
        structure.names = WithWords(structure.plainNames, side);
        for (Landmark& landmark : structure.landmarks) {
            landmark.record = LandmarkRecordName(structure.name, landmark.latin);
            landmark.names = WithWords(landmark.plainNames, side);
        }
        const std::size_t index = body.structures.size();
        byName.emplace(text::FoldCase(structure.name), index);
        bases.emplace(text::FoldCase(structure.latin), &draft - drafts.data());
        return structure;
    }

    void CheckUniqueNames() {
        std::map<std::string, SourcePlace> seen;
        const auto check = [&](const std::string& name, const SourcePlace& place) {
            const auto [first, fresh] = seen.emplace(text::FoldCase(name), place);
            if (!fresh)
                faults.Add(place, fmt::format("the name '{}' is taken already, at {}:{} (names ignore case)", name,
                                              first->second.file, first->second.line));
        };
        for (const Structure& structure : body.structures) {
            if (structure.side == BodySide::Left)
                continue;
            check(structure.latin, structure.place);
        }
        for (const Structure& structure : body.structures)
            for (const Landmark& landmark : structure.landmarks)
                seen.emplace(text::FoldCase(landmark.record), landmark.where);
    }

    // The structures that a name in a relation means, seen from a structure on this side.
    std::vector<std::size_t> Resolve(std::string_view written, BodySide side) const {
        if (const auto exact = byName.find(text::FoldCase(written)); exact != byName.end() && HasSideSuffix(written))
            return {exact->second};
        const auto base = bases.find(text::FoldCase(written));
        if (base == bases.end())
            return {};
        const Draft& draft = drafts[base->second];
        std::vector<std::size_t> found;
        for (const BodySide one : SidesOf(draft))
            if (!draft.paired || side == BodySide::Midline || one == side)
                found.push_back(byName.at(text::FoldCase(NameOnSide(draft.common.latin, one))));
        return found;
    }

    bool HasLayer(std::size_t index, std::initializer_list<LayerCode> layers) const {
        if (layers.size() == 0)
            return true;
        return std::ranges::any_of(body.structures[index].layers,
                                   [&](LayerCode layer) { return std::ranges::find(layers, layer) != layers.end(); });
    }

    void Relate(std::size_t index) {
        const Structure& self = body.structures[index];
        const TableBlock& block = *drafts[bases.at(text::FoldCase(self.latin))].block;
        for (const RelationField& rule : kRelationFields) {
            const bool report = ReadsOwnLines(block, rule.key, self.side);
            for (const TableField* field : FieldsOnSide(block, rule.key, self.side)) {
                std::string_view written = field->value;
                std::string_view landmark;
                if (rule.landmark) {
                    const std::size_t slash = written.find('/');
                    if (slash == written.npos) {
                        faults.Add(field->place, fmt::format("'{}' is written '<host>/<landmark>'", rule.key));
                        continue;
                    }
                    landmark = text::Trim(written.substr(slash + 1));
                    written = text::Trim(written.substr(0, slash));
                }
                const std::vector<std::size_t> targets = Resolve(written, self.side);
                if (targets.empty() && report)
                    faults.Add(field->place, fmt::format("'{}' names an unknown structure '{}'", rule.key, written));
                for (const std::size_t target : targets) {
                    if (target == index && report) {
                        faults.Add(field->place, fmt::format("'{}' of '{}' names itself", rule.key, self.latin));
                        continue;
                    }
                    if (const BodySide across = body.structures[target].side;
                        self.side != BodySide::Midline && across != BodySide::Midline && across != self.side) {
                        faults.Add(field->place, fmt::format("'{}' of the {} '{}' names '{}' on the {} side; a side's "
                                                             "relations stay on its own side",
                                                             rule.key, SideName(self.side), self.name,
                                                             body.structures[target].name, SideName(across)));
                        continue;
                    }
                    if (!HasLayer(target, rule.targetLayers) && report) {
                        faults.Add(field->place, fmt::format("'{}' names '{}', which is not of the layer {}", rule.key,
                                                             written, LayerCodeText(*rule.targetLayers.begin())));
                        continue;
                    }
                    std::string other = body.structures[target].name;
                    if (rule.landmark) {
                        const Structure& host = body.structures[target];
                        const auto found = std::ranges::find_if(host.landmarks, [&](const Landmark& one) {
                            return text::EqualsIgnoreCase(one.latin, landmark);
                        });
                        if (found == host.landmarks.end()) {
                            if (report)
                                faults.Add(field->place,
                                           fmt::format("'{}' has no landmark '{}'", host.latin, landmark));
                            continue;
                        }
                        other = found->record;
                    }
                    RelationRow row = rule.inward ? RelationRow{other, self.name, rule.kind}
                                                  : RelationRow{self.name, other, rule.kind};
                    places.push_back(field->place);
                    body.relations.push_back(std::move(row));
                }
            }
        }
    }

    void CheckParentCycles() {
        std::map<std::string, std::pair<std::string, SourcePlace>, std::less<>> parentOf;
        for (std::size_t row = 0; row < body.relations.size(); ++row)
            if (body.relations[row].kind == relation::kBranchOf)
                parentOf.try_emplace(body.relations[row].source, body.relations[row].target, places[row]);
        std::set<std::string, std::less<>> cleared;
        std::set<std::pair<std::string, int>> reported;
        for (const auto& [start, unused] : parentOf) {
            std::vector<std::string_view> path;
            std::optional<std::string_view> current = start;
            while (current && !cleared.contains(*current) && std::ranges::find(path, *current) == path.end()) {
                path.push_back(*current);
                const auto up = parentOf.find(*current);
                current = up != parentOf.end() ? std::optional<std::string_view>(up->second.first) : std::nullopt;
            }
            if (const auto loop = current ? std::ranges::find(path, *current) : path.end(); loop != path.end()) {
                std::string chain = text::Join(std::vector<std::string>(loop, path.end()), " → ");
                const SourcePlace& place = parentOf.find(*loop)->second.second;
                if (reported.emplace(place.file, place.line).second)
                    faults.Add(place, fmt::format("the parents go round in a cycle: {} → {}", chain, *loop));
            }
            cleared.insert(path.begin(), path.end());
        }
    }

    // The names that the viewer reveals beside a structure, as its related-structure rules find them: the muscles of
    // a bone, a vessel or a nerve; the vessels and nerves of a muscle with their parents up the chain; the structures
    // at a landmark. It finds their objects by containment, so no other structure's name may hold one.
    void CheckContainment() {
        std::map<std::string, std::pair<std::string, SourcePlace>> related;
        const auto add = [&](const std::string& name, const SourcePlace& place) {
            related.try_emplace(text::FoldCase(name), name, place);
        };
        std::map<std::string, std::string, std::less<>> parentOf;
        for (const RelationRow& row : body.relations)
            if (row.kind == relation::kBranchOf)
                parentOf.try_emplace(row.source, row.target);
        for (std::size_t index = 0; index < body.relations.size(); ++index) {
            const RelationRow& row = body.relations[index];
            const SourcePlace& place = places[index];
            if (row.kind == relation::kArisesFrom || row.kind == relation::kInsertsOn ||
                row.kind == relation::kArisesAt || row.kind == relation::kInsertsAt ||
                row.kind == relation::kAttachesAt || row.kind == relation::kPassesBy)
                add(row.source, place);
            if (row.kind != relation::kSupplies && row.kind != relation::kDrains && row.kind != relation::kInnervates)
                continue;
            add(row.target, place);
            std::set<std::string_view> seen;
            for (std::string_view up = row.source; seen.insert(up).second;) {
                add(std::string(up), place);
                const auto parent = parentOf.find(up);
                if (parent == parentOf.end())
                    break;
                up = parent->second;
            }
        }
        for (const auto& [folded, about] : related) {
            std::vector<std::string> holders;
            for (const Structure& structure : body.structures) {
                const std::string name = text::FoldCase(structure.name);
                if (name != folded && name.find(folded) != name.npos)
                    holders.push_back(structure.name);
            }
            if (!holders.empty())
                faults.Add(about.second, fmt::format("the related name '{}' lies inside '{}', so the viewer would "
                                                     "reveal both; rename one of them",
                                                     about.first, text::Join(holders, "', '")));
        }
    }

    Tables& tables;
    Faults& faults;
    std::vector<Draft> drafts;
    Body body;
    std::map<std::string, std::size_t> byName;
    std::map<std::string, std::size_t> bases;
    std::vector<SourcePlace> places;
};

} // namespace

std::optional<Side> Structure::SideOfBody() const {
    if (side == BodySide::Midline)
        return std::nullopt;
    return side == BodySide::Right ? Side::Right : Side::Left;
}

Body ExpandBody(Tables tables, Faults& faults) {
    return Expander(tables, faults).Run();
}

void KeepOnly(Body& body, const std::vector<bool>& keep) {
    std::set<std::string, std::less<>> gone;
    std::vector<Structure> kept;
    for (std::size_t index = 0; index < body.structures.size(); ++index) {
        Structure& structure = body.structures[index];
        if (keep[index]) {
            kept.push_back(std::move(structure));
            continue;
        }
        gone.insert(structure.name);
        for (const Landmark& landmark : structure.landmarks)
            gone.insert(landmark.record);
    }
    body.structures = std::move(kept);
    std::erase_if(body.relations,
                  [&](const RelationRow& row) { return gone.contains(row.source) || gone.contains(row.target); });
}

} // namespace soma::content
