// Label and structure quizzes on the right arm of the small test body, in the whole program: the questions they ask,
// what they offer and count, and what they give back to the viewer at the end.
#include "content/model/part_info.h"
#include "engine/render/renderers.h"
#include "model/tools/part_set_tool.h"
#include "study/quiz/label_quiz_session.h"
#include "study/quiz/quiz_choices.h"
#include "study/quiz/scene_object_ids.h"
#include "study/quiz/structure_quiz_session.h"
#include "study/quiz/target_sight.h"
#include "tests/study/quiz/quiz_body_fixture.h"
#include "viewer/selection/selection_set.h"

#include <set>

namespace soma {
namespace {

using namespace testing;

// The names are copied while the question is up, so a test can compare them after the session has
// moved on or ended.
struct Asked {
    std::string targetName;
    std::string parentName;
    std::string correct;
};

// Runs the session to its end, answering right at the given questions (from 1) and wrong elsewhere, and checks every
// question on the way.
std::vector<Asked> Answer(IQuizSession& session, const std::set<int>& rightAt) {
    std::vector<Asked> asked;
    while (true) {
        // The question is fetched anew in each round, because Next changes which one is current.
        const QuizQuestion& question = session.CurrentQuestion();
        EXPECT_EQ(question.number, session.QuestionNumber());
        EXPECT_EQ(question.total, session.QuestionCount());
        const SceneObject* target = question.target.Get();
        EXPECT_TRUE(target && target->IsActiveInHierarchy()) << "question " << question.number;
        EXPECT_EQ(std::ranges::count(question.options, question.correct), 1) << "the answer is offered once";
        // Four options are offered at most, fewer when the quiz has fewer questions to draw names
        // from: two questions give two options, three give three.
        EXPECT_THAT(question.options, SizeIs(std::min(4, session.QuestionCount())));
        EXPECT_EQ(std::set(question.options.begin(), question.options.end()).size(), question.options.size())
            << "no distractor equals another or the answer";
        // A missing target has already been reported above; the check here lets the walk go on to
        // the remaining questions.
        if (target)
            asked.push_back({target->Name(), target->Parent() ? target->Parent()->Name() : "", question.correct});
        const bool right = rightAt.contains(question.number);
        EXPECT_EQ(session.CheckAnswer(right ? question.correct : "Not a name of this body"), right);
        // The loop stops before calling Next on the last question, so the session is still at that
        // question when the helper returns. Tests rely on this when they look at what is shown
        // afterwards.
        if (!session.HasNext())
            break;
        session.Next();
    }
    return asked;
}

using QuizOnTheArm = QuizBodyFixture;

TEST_F(QuizOnTheArm, AHostWithLandmarksGivesALabelQuizOfItsPins) {
    LoadArm();
    IAnnotationState& labels = Viewer().Annotations().LabelState();
    SceneObject& humerus = Part("Humerus (r)");
    // As in the viewer: the humerus is selected and its pins are up when the quiz starts.
    Get<ISelectionController>().SelectPart(&humerus);
    Frames().RunFrames(2);
    // The humerus is passed twice on purpose: its two pins still give two questions, not four.
    std::unique_ptr<IQuizSession> session = Factory().CreateSession({.targets = {&humerus, &humerus}, .mode = "en"});
    ASSERT_TRUE(session);
    EXPECT_EQ(session->Kind(), QuizKind::Labels);
    // The ids are known before Start. The id of a label joins the name of its bone and its own key
    // with a bar.
    EXPECT_THAT(session->QuestionIds(),
                ElementsAre("grp:Humerus (r)|Caput humeri", "grp:Humerus (r)|Epicondylus lateralis humeri"));
    EXPECT_THAT(session->AllAnswerNames(), ElementsAre("Head of humerus (right)", "Lateral epicondyle (right)"));

    ASSERT_TRUE(session->Start());
    EXPECT_TRUE(labels.LabelsEnabled());
    // Frames pass before the target is looked at, so a pin that is removed with a delay has gone
    // by then and its handle would be empty.
    Frames().RunFrames(2);
    ASSERT_TRUE(session->CurrentQuestion().target) << "the pins that the quiz replaced are gone, its own stay";
    EXPECT_TRUE(dynamic_cast<IQuizFocusCheck&>(*session).IsTargetShown());
    // The first question is answered wrong and the second right, which gives the score of 1 out of
    // 2, or 50 percent, checked below.
    const std::vector<Asked> asked = Answer(*session, {2});
    EXPECT_THAT(asked,
                ElementsAre(AllOf(Field(&Asked::targetName, "Caput humeri"), Field(&Asked::parentName, "Humerus (r)"),
                                  Field(&Asked::correct, "Head of humerus (right)")),
                            Field(&Asked::targetName, "Epicondylus lateralis humeri")));
    for (SceneObject* pin : humerus.Children())
        if (IsGroupObject(*pin) && pin->Name() == "Caput humeri")
            EXPECT_FALSE(pin->IsActiveSelf()) << "the pin of the last question is the only one shown";
    const QuizScore score = session->GetScore();
    EXPECT_EQ(score.correct, 1);
    EXPECT_EQ(score.total, 2);
    EXPECT_FLOAT_EQ(score.percent, 50);

    session->End();
    EXPECT_TRUE(labels.LabelsShown()) << "labels were shown before the quiz";
}

TEST_F(QuizOnTheArm, InObjectNameModeTheAnswersAreTheLabelsKeys) {
    LoadArm();
    std::unique_ptr<IQuizSession> session =
        Factory().CreateSession({.targets = {&Part("Humerus (r)")}, .mode = std::string(kObjectNameMode)});
    ASSERT_TRUE(session && session->Start());
    // The correct text is the key of the label here, with neither a translation nor a side added
    // to it.
    EXPECT_EQ(session->CurrentQuestion().correct, "Caput humeri");
    EXPECT_FALSE(session->CheckAnswer("caput humeri")) << "another case is another text";
    EXPECT_TRUE(session->CheckAnswer("Caput humeri"));

    auto& modes = dynamic_cast<IQuizModeAware&>(*session);
    // A change of mode rewords the current question in place. The number and the score must
    // survive it, since the user may switch in the middle of a question.
    modes.SetMode("en");
    EXPECT_EQ(session->CurrentQuestion().correct, "Head of humerus (right)") << "the same question, reworded";
    EXPECT_EQ(session->CurrentQuestion().number, 1);
    // The wrong try came first, and the right one after it still counted, once.
    EXPECT_EQ(session->GetScore().correct, 1);
    session->End();
}

TEST_F(QuizOnTheArm, AMuscleGivesAStructureQuizOfItsGroupThatHidesOtherLayersUntilItEnds) {
    LoadArm();
    SceneObject& biceps = Part("Musculus biceps brachii (r)");
    SceneObject& nerve = Part("Nervus musculocutaneus (r)");
    // The muscle is selected first, so the empty selection after Start is the work of the session.
    Get<ISelectionController>().SelectPart(&biceps);
    std::unique_ptr<IQuizSession> session = Factory().CreateSession({.targets = {&biceps}, .mode = "en"});
    ASSERT_TRUE(session);
    EXPECT_EQ(session->Kind(), QuizKind::Structures);
    // Only the biceps was asked for; the quiz widens the request to the group of muscles that it
    // belongs to.
    EXPECT_EQ(session->QuestionCount(), 2) << "both depths of muscle are one group";
    EXPECT_THAT(session->AllAnswerNames(), ElementsAre("Biceps (right)", "Brachialis (right)"));

    ASSERT_TRUE(session->Start());
    EXPECT_FALSE(nerve.IsActiveSelf()) << "another layer is out of the way";
    EXPECT_TRUE(Part("Humerus (r)").IsActiveInHierarchy()) << "bones stay as the backdrop";
    EXPECT_THAT(Get<ISelectionController>().Selected(), IsEmpty());
    const std::vector<Asked> asked = Answer(*session, {1, 2});
    std::vector<std::string> names;
    for (const Asked& each : asked)
        names.push_back(each.targetName);
    // The request asked for no fixed order, so the names are compared without regard to it.
    EXPECT_THAT(names, UnorderedElementsAre("Musculus biceps brachii (r)", "Musculus brachialis (r)"));
    // The helper left the session at the last question, so this call has nowhere to go.
    session->Next();
    EXPECT_EQ(session->QuestionNumber(), 2) << "past the last question nothing changes";
    EXPECT_EQ(session->GetScore().correct, 2);

    session->End();
    EXPECT_TRUE(nerve.IsActiveSelf());
    EXPECT_TRUE(biceps.IsActiveInHierarchy());
    EXPECT_TRUE(Get<IPickingSwitch>().Enabled());
}

TEST_F(QuizOnTheArm, ANerveIsHighlightedInPlaceWithPickingOffUntilTheEnd) {
    LoadArm();
    SceneObject& nerve = Part("Nervus musculocutaneus (r)");
    std::unique_ptr<IQuizSession> session = Factory().CreateSession({.targets = {&nerve}, .mode = "en"});
    ASSERT_TRUE(session);
    // The cast to a reference throws if the factory chose another kind of session, so the test
    // stops here instead of going on with the wrong one.
    auto& structures = dynamic_cast<StructureQuizSession&>(*session);
    EXPECT_FALSE(structures.UsesDisplayMode());
    // A structure quiz does not offer the focus check that a label quiz has, so a caller has to
    // test for it with a cast such as this one.
    EXPECT_EQ(dynamic_cast<IQuizFocusCheck*>(session.get()), nullptr);
    ASSERT_TRUE(session->Start());
    EXPECT_FALSE(Get<IPickingSwitch>().Enabled());
    EXPECT_TRUE(Viewer().Focus().Highlighter().IsHighlighted(&nerve));
    // The nerve is alone in its group, so its name is the only option and there is no next
    // question.
    EXPECT_THAT(session->CurrentQuestion().options, ElementsAre("Musculocutaneous nerve (right)"));
    EXPECT_FALSE(session->HasNext());
    session->End();
    EXPECT_TRUE(Get<IPickingSwitch>().Enabled());
    EXPECT_FALSE(Viewer().Focus().Highlighter().IsHighlighted(&nerve));
}

// The share of rays from the camera to points of the part's surface, taken just inside it, whose first hit is the part.
float ShareSeenFromTheCamera(const Physics& physics, Vec3 camera, SceneObject& part) {
    const MeshRenderer* renderer = part.GetComponent<MeshRenderer>();
    if (!renderer)
        return 0;
    const std::vector<Vertex>& vertices = renderer->GetMesh().Vertices();
    // The bounds are in the mesh's own coordinates, so their centre is moved to world space, where
    // the camera and the rays are.
    const Vec3 centre = part.TransformPoint(renderer->GetMesh().LocalBounds().Center());
    int rays = 0;
    int seen = 0;
    // About forty vertices are sampled. A mesh of 120 is walked in steps of 3, and one of 30 in
    // steps of 1; without the lower limit the step would be 0 there and the loop would not end.
    for (std::size_t index = 0; index < vertices.size(); index += std::max<std::size_t>(1, vertices.size() / 40)) {
        // The aim is moved 5 percent of the way to the centre: a vertex at distance 1 is aimed at
        // 0.95. The ray then enters the part instead of grazing its edge, where it could slip
        // past.
        const Vec3 point = glm::mix(part.TransformPoint(vertices[index].position), centre, 0.05f);
        const std::optional<RayHit> hit = physics.Raycast({camera, Normalized(point - camera)}, Triggers::Ignore);
        ++rays;
        // A ray that hits nothing is counted in the total but not as seen, just like one stopped
        // by another part.
        seen += hit && hit->collider->Owner().IsWithin(part) ? 1 : 0;
    }
    // Without rays the share is 0, which avoids a division by zero.
    return rays ? static_cast<float>(seen) / static_cast<float>(rays) : 0.0f;
}

// A question shows its target. A bone that hides it from where the camera frames it turns the camera to a side from
// which it is seen; a bone that hides it from every side is set apart for that question alone, as the display mode
// sets apart the rest, or hidden where the target is highlighted in place.
TEST_F(QuizOnTheArm, AQuestionsTargetIsSeenFromTheCamera) {
    LoadArm();
    SceneObject& cover = Part("Scapula (r)");
    // None leaves the scapula alone, Front puts it between target and camera, and AllAround
    // encloses the target, so that no turn of the camera helps.
    enum class Cover { None, Front, AllAround };
    const struct {
        std::string_view target;
        DisplayMode mode;
        Cover cover;
    } cases[] = {
        {"Musculus brachialis (r)", DisplayMode::XRay, Cover::None},
        {"Musculus brachialis (r)", DisplayMode::XRay, Cover::Front},
        {"Musculus brachialis (r)", DisplayMode::XRay, Cover::AllAround},
        {"Musculus brachialis (r)", DisplayMode::Isolate, Cover::AllAround},
        {"Nervus musculocutaneus (r)", DisplayMode::XRay, Cover::AllAround},
    };
    // The cases share one scene and one scapula, so its place and size are kept here and put back
    // at the end of each case.
    const Vec3 position = cover.LocalPosition();
    const Vec3 scale = cover.LocalScale();
    const Vec3 coverCentre = cover.GetComponent<MeshRenderer>()->GetMesh().LocalBounds().Center();
    ICameraController& camera = Viewer().Camera().Controller();
    for (const auto& each : cases) {
        SCOPED_TRACE(fmt::format("{}, mode {}, cover {}", each.target, static_cast<int>(each.mode),
                                 static_cast<int>(each.cover)));
        // The setting is changed before the session is built, so that the session starts under the
        // mode of this case.
        Get<IUserSettings>().Set(&UserSettingsData::displayMode, each.mode);
        SceneObject& target = Part(each.target);
        const Vec3 centre = FramingService::RendererBounds(target).value().Center();
        // Only the direction from the target to the camera is kept, as a unit vector, because
        // framing may also change the distance.
        const Vec3 before = Normalized(camera.CameraPosition() - centre);
        // The scapula, an ellipsoid of bone, made large: a plate across the line from the target to the camera, which
        // the framing keeps, or a shell around the target.
        if (each.cover == Cover::Front) {
            // Scaling works about the object's origin, while the mesh centre may lie elsewhere. A
            // centre at 0.1 along an axis moves to 0.3 at scale 3, so three times the offset is
            // subtracted to bring the centre of the plate 0.12 in front of the target.
            cover.SetLocalScale(Vec3(3));
            cover.SetLocalPosition(centre + before * 0.12f - coverCentre * 3.0f);
        } else if (each.cover == Cover::AllAround) {
            // The scale differs by axis, so the offset of the mesh centre is multiplied axis by
            // axis as well; a single factor would put the shell off the target.
            cover.SetLocalScale({2, 2, 8});
            cover.SetLocalPosition(centre - coverCentre * Vec3(2, 2, 8));
        }
        // This is measured before the session starts. If the target could be seen past the cover,
        // the checks below would pass without the session having done anything.
        if (each.cover != Cover::None)
            ASSERT_LT(ShareSeenFromTheCamera(Get<Physics>(), camera.CameraPosition(), target), 0.2f)
                << "the fixture hides the target";

        SceneObject* const parts[] = {&target};
        // The session is built directly and not by the factory, which would widen one muscle to
        // its group and could then begin with another target.
        StructureQuizSession session(parts, {}, Get<ILocalizationService>(), Get<IStructureCatalog>(), Viewer(),
                                     Get<Physics>(), "en", true, Get<Random>());
        ASSERT_TRUE(session.Start());
        std::vector<std::string> cleared;
        for (const Handle<SceneObject>& part : session.ClearedParts())
            cleared.push_back(part ? part->Name() : "");
        if (each.cover == Cover::AllAround) {
            EXPECT_THAT(cleared, ElementsAre("Scapula (r)")) << "only what hides it";
            // The display mode decides how the cover is set apart. For the brachialis it becomes
            // see-through under XRay and is hidden under Isolate. The nerve is highlighted in
            // place and does not use the display mode, so its cover is hidden although the setting
            // is XRay.
            if (session.UsesDisplayMode() && each.mode == DisplayMode::XRay)
                EXPECT_TRUE(XRayTool::IsXRayed(cover));
            else
                EXPECT_FALSE(cover.IsActiveSelf());
        } else {
            EXPECT_THAT(cleared, IsEmpty()) << "nothing is set apart where the camera can see past it";
        }
        EXPECT_TRUE(Part("Humerus (r)").IsActiveSelf() && !XRayTool::IsXRayed(Part("Humerus (r)")))
            << "the rest of the backdrop stays";
        // The camera gets two seconds of frames to come to rest, since the direction and the share
        // are measured from where it ends up.
        Frames().RunFor(2s);
        // The product of two unit vectors is the cosine of the angle between them. Below 0.5 the
        // camera has turned by more than 60 degrees; above 0.99 it is within about 8 degrees of
        // where it was.
        const float turned = glm::dot(before, Normalized(camera.CameraPosition() - centre));
        if (each.cover == Cover::Front)
            EXPECT_LT(turned, 0.5f) << "turned to another side";
        else
            EXPECT_GT(turned, 0.99f) << "framed from where it was";
        EXPECT_GE(ShareSeenFromTheCamera(Get<Physics>(), camera.CameraPosition(), target),
                  StructureQuizSession::kShownShare);

        // Ending the session has to undo what it did to the cover, hidden or see-through, before
        // the test restores the size and the place itself.
        session.End();
        EXPECT_TRUE(cover.IsActiveSelf());
        EXPECT_FALSE(XRayTool::IsXRayed(cover));
        cover.SetLocalScale(scale);
        cover.SetLocalPosition(position);
        // Back to the front for the next case.
        camera.ResetView();
        // The next case reads its starting direction from the camera, so the way back to the front
        // has to be finished first.
        Frames().RunFor(2s);
    }
}

// The fewest parts whose going leaves enough of a target in sight: first the one in front of most of its hidden points.
TEST(TargetSights, ClearTheFewestPartsThatLeaveEnoughInSight) {
    ManualClock clock;
    MainLoop loop{clock};
    Scene scene{loop};
    SceneObject* rib = &scene.Create("rib");
    SceneObject* sternum = &scene.Create("sternum");
    SceneObject* spine = &scene.Create("spine");
    // Of ten points two are in sight, and each of the eight hidden ones lists what lies in front
    // of it. The rib is in five lists and goes first, which frees four points and gives 0.6. The
    // sternum then frees three more, among them the one it shared with the rib, for 0.9. The spine
    // frees the last.
    const TargetSight sight{.reached = 10,
                            .seen = 2,
                            .covers = {{rib}, {rib}, {rib}, {sternum, rib}, {sternum}, {spine}, {rib}, {sternum}}};
    // The parts are listed in the order they are cleared, and clearing stops once the share is
    // reached: 0.2 is met from the start, 0.5 by the rib's 0.6, and 0.8 by the 0.9 after the
    // sternum.
    const struct {
        float share;
        std::vector<SceneObject*> cleared;
    } cases[] = {
        {0.2f, {}},
        {0.5f, {rib}},
        {0.8f, {rib, sternum}},
        {1.0f, {rib, sternum, spine}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(sight.PartsToClear(each.share), each.cleared) << each.share;
    EXPECT_THAT(TargetSight{}.PartsToClear(1), IsEmpty()) << "a part that no ray reaches";
    // With no point reached, the share counts as full. There is then nothing to clear, and no
    // division by zero.
    EXPECT_EQ(TargetSight{}.SeenShare(), 1.0f);
}

TEST_F(QuizOnTheArm, LabelsNamedInTheSavedOrderComeFirstAndTheRestByTheirNumbers) {
    LoadArm();
    // The scapula is passed first, yet its label comes last: the order of the targets does not
    // decide the order of the questions. The saved id that matches no label is skipped without
    // spoiling the rest.
    std::unique_ptr<IQuizSession> session = Factory().CreateSession(
        {.targets = {&Part("Scapula (r)"), &Part("Humerus (r)")},
         .mode = "en",
         .orderedIds = std::vector<std::string>{"grp:Humerus (r)|Epicondylus lateralis humeri", "grp:Nowhere|Nothing"},
         .keepOrder = true});
    ASSERT_TRUE(session);
    EXPECT_THAT(session->QuestionIds(),
                ElementsAre("grp:Humerus (r)|Epicondylus lateralis humeri", "grp:Humerus (r)|Caput humeri",
                            "grp:Scapula (r)|Tuberculum supraglenoidale"));
}

TEST_F(QuizOnTheArm, EveryTypedSuggestionOfTheRightNameCountsAsRight) {
    LoadArm();
    // A name may list several, and two parts may share one in different letter case; the suggestions offer each once.
    SceneObject& biceps = Part("Musculus biceps brachii (r)");
    SceneObject& brachialis = Part("Musculus brachialis (r)");
    // In object name mode the answers are the names of the parts, so renaming them sets the
    // answers. The comma makes this one name stand for two, and its second half equals the other
    // part's name but for the letter case.
    biceps.SetName("Biceps brachii, caput longum");
    brachialis.SetName("Caput Longum");
    SceneObject* const parts[] = {&biceps, &brachialis};
    StructureQuizSession session(parts, {}, Get<ILocalizationService>(), Get<IStructureCatalog>(), Viewer(),
                                 Get<Physics>(), std::string(kObjectNameMode), true, Get<Random>());
    // The list splits the first name at its comma. "Caput Longum" is then a repeat in another
    // case, so only the spelling met first is offered.
    EXPECT_THAT(session.AllAnswerNames(), ElementsAre("Biceps brachii", "caput longum"));
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(session.CurrentQuestion().correct, "Biceps brachii, caput longum");
    EXPECT_TRUE(session.CheckAnswer("Biceps brachii"));
    session.Next();
    // The right name of this question is "Caput Longum", which the suggestions do not contain.
    // Were the offered spelling refused, a user who picks from the suggestions could not answer
    // correctly.
    EXPECT_TRUE(session.CheckAnswer("caput longum")) << "the spelling that the suggestions offer";
    EXPECT_FALSE(session.CheckAnswer("CAPUT LONGUM")) << "a spelling nobody offered";
    EXPECT_FALSE(session.CheckAnswer("Biceps brachii"));
    // One right answer in each of the two questions gives 2; the wrong tries made after the second
    // one take nothing away.
    EXPECT_EQ(session.GetScore().correct, 2);
    session.End();
}

TEST(QuizAnswers, AreRightWhenExactOrOfferedForTheRightName) {
    // The offered names are spelled as the suggestions would show them. "Radius" is among them but
    // belongs to another part, so being offered is not enough. The full "Biceps, Caput longum" is
    // not among them and is right as an exact match.
    const std::vector<std::string> offered{"Biceps", "caput longum", "Radius"};
    const struct {
        std::string_view answer;
        std::string_view correct;
        bool right;
    } cases[] = {
        {"Biceps, Caput longum", "Biceps, Caput longum", true},
        {"caput longum", "Biceps, Caput longum", true},
        {"Biceps", "Biceps, Caput longum", true},
        {"Radius", "Biceps, Caput longum", false},
        {"biceps", "Biceps", false},
        {"caput longum", "Caput Longum", true},
        {"", "Biceps", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(IsRightAnswer(each.answer, each.correct, offered), each.right)
            << each.answer << " for " << each.correct;
}

TEST_F(QuizOnTheArm, AResumedSessionMovesToTheQuestionAfterTheAnsweredOnes) {
    LoadArm();
    QuizSessionFactory factory = Factory();
    const QuizRequest request{.targets = {&Part("Humerus (r)"), &Part("Scapula (r)")}, .mode = "en"};
    // The count of right answers is held between 0 and the three questions, so 5 becomes 3 and -1
    // becomes 0. With all three answered there is no question to move to and Resume returns false,
    // but the count of 1 is still taken over.
    const struct {
        int answered;
        int correct;
        bool resumes;
        int question;
        int counted;
    } cases[] = {{0, 5, true, 1, 3}, {1, 1, true, 2, 1}, {2, -1, true, 3, 0}, {3, 1, false, 0, 1}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.answered);
        // Resume changes the position and the score, so each case gets a session of its own.
        std::unique_ptr<IQuizSession> session = factory.CreateSession(request);
        ASSERT_TRUE(session && session->Start());
        ASSERT_EQ(session->QuestionCount(), 3);
        EXPECT_EQ(session->Resume(each.answered, each.correct), each.resumes);
        if (each.resumes)
            EXPECT_EQ(session->CurrentQuestion().number, each.question);
        EXPECT_EQ(session->GetScore().correct, each.counted) << "clamped to the questions";
        session->End();
    }
}

TEST_F(QuizOnTheArm, ARequestWithoutAnythingToAskGivesNoSession) {
    LoadArm();
    QuizSessionFactory factory = Factory();
    SceneObject& radius = Part("Radius (r)");
    // This object is made in the scene by the test and has no record in the catalogue, so the
    // factory finds no group to ask about.
    SceneObject& bare = GetEngine().scene.Create("Bare object");
    // In the third case the list of extra targets is present but empty, which narrows the quiz to
    // nothing. Leaving the list out means no narrowing: the radius alone gives a quiz at the end
    // of this test.
    const struct {
        std::string_view what;
        QuizRequest request;
    } cases[] = {
        {"nothing chosen", {}},
        {"a part without a record", {.targets = {&bare}}},
        {"narrowed to nothing", {.targets = {&radius}, .extraTargets = std::vector<Handle<SceneObject>>()}},
        {"ids that find nothing", {.targets = {&radius}, .orderedIds = std::vector<std::string>{"obj:Nothing"}}},
    };
    for (const auto& each : cases) {
        // The log is emptied in each round, so the count shows that this one refusal gave exactly
        // one warning.
        log.lines.clear();
        EXPECT_EQ(factory.CreateSession(each.request), nullptr) << each.what;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << each.what;
    }
    std::unique_ptr<IQuizSession> bones = factory.CreateSession({.targets = {&radius}, .mode = "en"});
    ASSERT_TRUE(bones) << "a bone without labels: the bones of the arm";
    EXPECT_EQ(bones->Kind(), QuizKind::Structures);
    EXPECT_EQ(bones->QuestionCount(), 3);
}

TEST_F(QuizOnTheArm, AReviewAsksOnlyForWhatWasMissed) {
    LoadArm();
    QuizSessionFactory factory = Factory();
    SceneObject& humerus = Part("Humerus (r)");
    std::unique_ptr<IQuizSession> first = factory.CreateSession({.targets = {&humerus}, .mode = "en"});
    ASSERT_TRUE(first && first->Start());
    // Moving on needs no answer first, so the second label is reached directly and plays the part
    // of the missed one.
    first->Next();
    SceneObject* missed = first->CurrentQuestion().target.Get();
    ASSERT_TRUE(missed);
    first->End();

    // The bone is still the target, but the extra targets and the ids both name the one label, so
    // the other label of the bone is not asked again.
    std::unique_ptr<IQuizSession> review =
        factory.CreateSession({.targets = {&humerus},
                               .mode = "en",
                               .extraTargets = std::vector<Handle<SceneObject>>{missed},
                               .orderedIds = std::vector<std::string>{EncodeObjectId(missed)}});
    ASSERT_TRUE(review);
    EXPECT_EQ(review->Kind(), QuizKind::Labels);
    EXPECT_THAT(review->QuestionIds(), ElementsAre("grp:Humerus (r)|Epicondylus lateralis humeri"));

    // The ids decide here, not the humerus passed as the target: a muscle and a nerve give a
    // structure quiz across two layers, not widened to their groups. The first id is found despite
    // its small "m", and the session reports it in the spelling of the scene.
    std::unique_ptr<IQuizSession> muscles = factory.CreateSession(
        {.targets = {&humerus},
         .mode = "en",
         .orderedIds = std::vector<std::string>{"obj:musculus brachialis (r)", "obj:Nervus musculocutaneus (r)"},
         .keepOrder = true});
    ASSERT_TRUE(muscles) << "ids resolved in the scene";
    EXPECT_EQ(muscles->Kind(), QuizKind::Structures);
    EXPECT_THAT(muscles->QuestionIds(), ElementsAre("obj:Musculus brachialis (r)", "obj:Nervus musculocutaneus (r)"));
}

} // namespace
} // namespace soma
