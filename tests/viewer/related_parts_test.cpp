/*
 * Checks how structures related to a part are revealed and concealed, with one stub standing in
 * for the relation rules, the model loader and the layer variants. A reveal takes the related
 * names, drops those of the other side, asks the loader for the rest and then activates the
 * matching objects under the model's root. What it showed is remembered by target, so that a
 * conceal spares objects another target still holds. The load ends through a completion source,
 * which a test can leave open, cancel or fail.
 */
#include "content/model/part_info.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/selection/related_parts_visibility.h"
#include "viewer/selection/selection_set.h"

namespace soma {
namespace {

using namespace testing;

// Relations by name, and a loader whose loads finish when the test says so.
struct Collaborators final : IRelatedStructureRuleSelector, IRelatedStructureRule, IModelLoader, ILayerVariantService {
    // The stub is its own rule, so every part gets its relations from the one map below.
    IRelatedStructureRule& Select(const SceneObject&) override { return *this; }
    bool CanHandle(const SceneObject&) const override { return true; }
    std::vector<std::string> GetRelated(const SceneObject& part) override {
        // The lookup goes by the object's name, not its record's: the relations of "Biceps" are
        // found although its record says "Musculus biceps (l)". An unlisted name has no relations.
        const auto found = relations.find(part.Name());
        return found == relations.end() ? std::vector<std::string>{} : found->second;
    }

    Task<> LoadAsync(LayerLoadRequest, CancellationToken) override { return CompletedTask(); }
    Task<> AddKeysAsync(std::vector<std::string> keys, FractionProgress, CancellationToken) override {
        // Only the request is recorded and nothing is added to the scene, so a test must create
        // the objects that a reveal is to find.
        requested.push_back(keys);
        return pending.GetTask();
    }

    int VariantIndex() const override { return 0; }
    bool CanStepUp() const override { return false; }
    bool CanStepDown() const override { return false; }
    Task<> StepUpAsync(CancellationToken) override { return CompletedTask(); }
    Task<> StepDownAsync(CancellationToken) override { return CompletedTask(); }
    // Tests call this to announce a change of variant; both raised values are false.
    void Refresh() override { availabilityChanged.Raise(false, false); }
    bool ContainsAnyLayer(std::span<const std::string>) const override { return false; }
    Task<bool> ApplyLayerSetAsync(std::vector<std::string>, CancellationToken) override { return CompletedTask(false); }
    Task<> EnsureLayersAsync(std::vector<std::string>, CancellationToken) override { return CompletedTask(); }

    std::map<std::string, std::vector<std::string>> relations;
    std::vector<std::vector<std::string>> requested;
    TaskCompletionSource<> pending;
};

struct RelatedParts : EngineFixture {
    RelatedParts() {
        model.SetRoot(&root);
        // Settled in advance, so that a reveal can finish without the test completing the load.
        // Tests that need an open load replace the source.
        collaborators.pending.SetResult();
    }

    SceneObject& Part(std::string name, const StructureRecord* record = nullptr, bool active = true) {
        SceneObject& part = engine.scene.Create(std::move(name), &root);
        if (record)
            part.AddComponent<PartInfo>(record);
        part.SetActive(active);
        return part;
    }
    void Reveal(SceneObject& part) { Await(visibility.RevealAsync(&part, {})); }
    void Conceal(SceneObject& part) { Await(visibility.ConcealAsync(&part, {})); }

    Collaborators collaborators;
    SelectionSet selection;
    ModelScene model;
    SceneObject& root = engine.scene.Create("Model");
    // Declared after the objects it refers to, so it is destroyed before them.
    RelatedPartsVisibility visibility{selection, collaborators, collaborators, model, &collaborators};
    // The side is read from the end of this name: "(l)" makes the target a left one, while "Cor"
    // below has no side.
    StructureRecord left{.name = "Musculus biceps (l)"};
    StructureRecord plain{.name = "Cor"};
};

TEST_F(RelatedParts, RevealsMatchingObjectsOfItsOwnSideOnly) {
    collaborators.relations["Biceps"] = {"Arteria brachialis", "Nervus (r)", "Nervus (l)"};
    SceneObject& biceps = Part("Biceps", &left);
    SceneObject& artery = Part("arteria brachialis (l)", nullptr, false);
    SceneObject& right = Part("Nervus (r)", nullptr, false);
    SceneObject& nerve = Part("Nervus (l)", nullptr, false);
    SceneObject& deep = engine.scene.Create("Nervus (l) branch", &nerve);
    deep.SetActive(false);

    ASSERT_TRUE(visibility.CanReveal(&biceps));
    Reveal(biceps);
    // "Nervus (r)" is dropped before the load, because the target is a left one. "Arteria
    // brachialis" names no side and stays, and later matches the object "arteria brachialis (l)"
    // despite its case and suffix.
    EXPECT_THAT(collaborators.requested, ElementsAre(ElementsAre("Arteria brachialis", "Nervus (l)")));
    EXPECT_TRUE(artery.IsActiveSelf());
    EXPECT_TRUE(nerve.IsActiveSelf());
    // The branch was switched off itself, so activating its parent alone would not show it: a
    // reveal reaches the descendants too.
    EXPECT_TRUE(deep.IsActiveInHierarchy());
    EXPECT_FALSE(right.IsActiveSelf());
    EXPECT_FALSE(visibility.CanReveal(&biceps));

    // Hidden by other means, one object makes the target revealable again; the selection still shows another.
    selection.Add(&biceps);
    artery.SetActive(false);
    EXPECT_TRUE(visibility.CanReveal(&biceps));
    EXPECT_TRUE(visibility.IsRevealedForSelection());

    Await(visibility.ConcealForSelectionAsync({}));
    EXPECT_FALSE(nerve.IsActiveSelf());
    // Checked on the branch itself, since a hidden parent would hide it in any case.
    EXPECT_FALSE(deep.IsActiveSelf());
    EXPECT_FALSE(visibility.IsRevealedForSelection());
}

TEST_F(RelatedParts, ATargetWithoutNamesOfItsSideCannotReveal) {
    collaborators.relations["Biceps"] = {"Nervus (r)"};
    collaborators.relations["Cor"] = {"Nervus (r)"};
    // The one related name is of the right side and the target of the left, so nothing remains to
    // reveal.
    EXPECT_FALSE(visibility.CanReveal(&Part("Biceps", &left)));
    EXPECT_FALSE(visibility.CanReveal(&Part("Lonely")));
    EXPECT_FALSE(visibility.CanReveal(nullptr));
    // Without a side in its record, a target keeps every name.
    EXPECT_TRUE(visibility.CanReveal(&Part("Cor", &plain)));
}

TEST_F(RelatedParts, SharedObjectsStayUntilTheirLastHolderIsConcealed) {
    collaborators.relations["Cor"] = {"Aorta"};
    collaborators.relations["Pulmo"] = {"Aorta", "Vena"};
    SceneObject& heart = Part("Cor");
    SceneObject& lung = Part("Pulmo");
    // Already shown before the reveal: recorded like the others.
    SceneObject& aorta = Part("Aorta");
    SceneObject& vein = Part("Vena", nullptr, false);
    Reveal(heart);
    Reveal(lung);
    // Aorta is held by both targets. Concealing Cor leaves Pulmo as its holder, so it stays;
    // concealing Pulmo releases the last hold and hides Aorta and Vena together, even though Aorta
    // was visible from the start.
    Conceal(heart);
    EXPECT_TRUE(aorta.IsActiveSelf());
    Conceal(lung);
    EXPECT_FALSE(aorta.IsActiveSelf());
    EXPECT_FALSE(vein.IsActiveSelf());
}

TEST_F(RelatedParts, AVariantChangeForgetsWithoutHiding) {
    collaborators.relations["Cor"] = {"Aorta"};
    SceneObject& heart = Part("Cor");
    SceneObject& aorta = Part("Aorta", nullptr, false);
    Reveal(heart);
    collaborators.Refresh();
    // Aorta is still active, yet the target can be revealed again: the answer depends on what is
    // remembered, not only on what is visible. The conceal that follows finds nothing of its own
    // to hide.
    EXPECT_TRUE(visibility.CanReveal(&heart));
    Conceal(heart);
    EXPECT_TRUE(aorta.IsActiveSelf());
}

TEST_F(RelatedParts, ACancelledOrFailedLoadOrAMissingRootRevealsNothing) {
    collaborators.relations["Cor"] = {"Aorta"};
    SceneObject& heart = Part("Cor");
    SceneObject& aorta = Part("Aorta", nullptr, false);

    // The constructor has already settled the first source, so each case starts with a fresh, open
    // one.
    collaborators.pending = {};
    CancellationSource cancel;
    Task<> reveal = visibility.RevealAsync(&heart, cancel.Token());
    cancel.Cancel();
    collaborators.pending.SetCancelled();
    EXPECT_THROW(Await(reveal), OperationCancelled);

    collaborators.pending = {};
    reveal = visibility.RevealAsync(&heart, {});
    collaborators.pending.SetFailure(std::make_exception_ptr(std::runtime_error("no package")));
    EXPECT_THROW(Await(reveal), std::runtime_error);

    collaborators.pending = {};
    collaborators.pending.SetResult();
    // Here the load succeeds, and only the root to search under is missing.
    model.SetRoot(nullptr);
    EXPECT_THROW(Reveal(heart), std::runtime_error);
    EXPECT_FALSE(aorta.IsActiveSelf());
    // None of the three attempts may leave a record behind, or the target would count as revealed.
    EXPECT_TRUE(visibility.CanReveal(&heart));
}

} // namespace
} // namespace soma
