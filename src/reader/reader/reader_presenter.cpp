// The reader presenter's opening and leaving, its handlers and the screens it opens, the structure card, the spoken
// names and the reading session. The narration is in reader_presenter_narration.cpp, the model in
// reader_presenter_model.cpp.
#include "reader/reader/reader_presenter.h"

#include "content/model/part_info.h"
#include "engine/core/main_loop.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "services/settings/start_content_key.h"
#include "ui/content_loading_args.h"
#include "ui/lesson_args.h"
#include "ui/tab_bar.h"
#include "viewer/viewer_context.h"

#include <cmath>

namespace soma {

// These views serve here only as template arguments of navigation.Open, for which a declaration is
// enough.
class HomeView;
class ItemListView;
class ProfileMenuView;
class SearchView;

// The texts go out with the reading events and do not all follow the enumerators: ContentTab is
// "atlas_tab" and ListTab is "library_tab". Renaming an enumerator must therefore leave its text
// alone. The views returned point to literals and stay valid.
std::string_view ReaderPresenter::ExitReasonText(ExitReason reason) {
    switch (reason) {
    case ExitReason::Default:
        return "left";
    case ExitReason::Close:
        return "close";
    case ExitReason::HomeTab:
        return "home_tab";
    case ExitReason::ContentTab:
        return "atlas_tab";
    case ExitReason::SearchTab:
        return "search_tab";
    case ExitReason::ProfileTab:
        return "profile_tab";
    case ExitReason::ListTab:
        return "library_tab";
    case ExitReason::Previous:
        return "previous_item";
    case ExitReason::Next:
        return "next_item";
    case ExitReason::Lesson:
        return "narrated_lesson";
    case ExitReason::Switch:
        return "switched_item";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new reason has no text.
    return "left";
}

// Only stores what it is given; subscribing and loading begin with OnNavigatedTo. startKeys alone
// is a pointer and may be null, in which case OpenContentTab uses the built-in start key.
ReaderPresenter::ReaderPresenter(ReaderView& view, IContentItemSource& items, IContentCatalogue& catalogue,
                                 IAudioPlayer& audio, const ILessonCueTable& cueTable, ILessonTextParser& textParser,
                                 ILessonSceneController& lessonController, IPartGroupResolver& groups,
                                 const IViewerContext& viewer, const IStructureCatalog& structures,
                                 IUserSettings& settings, ILocalizationService& localization, IEventReporter& events,
                                 const Resources& resources, const MainLoop& loop, INavigationService& navigation,
                                 ILogService& log, const StartContentKeyStore* startKeys)
    : ScreenPresenterOf(navigation, log),
      view(view),
      items(items),
      catalogue(catalogue),
      audio(audio),
      cueTable(cueTable),
      textParser(textParser),
      lessonController(lessonController),
      groups(groups),
      viewer(viewer),
      structures(structures),
      settings(settings),
      localization(localization),
      events(events),
      resources(resources),
      loop(loop),
      startKeys(startKeys) {}

// The arguments are copied into the lambda and again into the coroutine, so the opening does not
// depend on the caller's reference.
void ReaderPresenter::OnNavigatedTo(const ReaderArgs& args) {
    opening = RunGuardedAsync([this, args] { return InitializeAsync(args); }, std::string(kInitializeOperation));
}

// Subscribes before anything is loaded, so the user can leave or switch items while the model is
// still on its way. The token belongs to this opening: leaving and disposing cancel it, and the
// steps after the load then do not run.
Task<> ReaderPresenter::InitializeAsync(ReaderArgs args) {
    const CancellationToken token = opened.Renew();
    Subscribe();
    // A blank or unknown key falls back to the first item. With no items at all the opening ends
    // with shown still false, so OnNavigatedFrom later takes its short path and undoes nothing.
    const ContentItem* found = text::IsBlank(args.key) ? nullptr : items.GetItem(args.key);
    if (!found && !items.Items().empty())
        found = &items.Items().front();
    if (!found) {
        Unsubscribe();
        co_return;
    }
    currentItem = *found;
    // A second copy, held by the coroutine: RefreshItem may replace currentItem while the model
    // load is awaited, and the steps after it must go on with the item they began with.
    const ContentItem item = *currentItem;
    // Built again for a new window, the reader goes on as it was: the model and a narration that plays stay.
    const bool rebuilt = navigation.IsRebuilding();
    // What the screens between left of the model is hidden: coming back, the reader loads its own again.
    const bool keepModel = (rebuilt || (args.keepModel && !modelShownBefore)) && CountModelChildren() > 0;
    log.Info("The reader opens '{}', {} the model of {} parts", item.id, keepModel ? "keeping" : "loading",
             CountModelChildren());
    // Set before the view and the viewer are changed and before the first wait, so that leaving in
    // the middle of the load still runs the full clean-up.
    shown = true;

    view.ShowView();
    view.SetTitle(item.title);
    view.SetCaption(Tr(localization, "reader.caption"_text));
    view.SetContent(item.body);
    UpdateNeighbours(item);
    if (rebuilt && audio.HasClip())
        KeepNarration();
    else
        ResetNarration();
    CheckNarration(item);
    SuspendNameAudio();
    ApplyViewInsets();
    // Undone in OnNavigatedFrom, which lets the pins appear again for the next screen.
    viewer.Annotations().Suppression().SetPinsSuppressed(true);
    viewer.Annotations().LabelState().SetLabelsEnabled(true);

    if (!keepModel) {
        co_await LoadModelAsync(item, modelLoad.Renew());
        // If the reader was left during the load, nothing below may run: it would load a lesson
        // and open a reading session for a screen that is gone.
        token.ThrowIfCancelled();
        ApplyViewInsets();
    }
    // From here on a request to keep the model is ignored unless the screen is being rebuilt. A
    // load that was cancelled or failed does not get this far and leaves the flag as it was.
    modelShownBefore = true;
    ApplyPoseVariant();
    lessonController.Load(item.id);
    StartReadingSession(item);
    afterShow = RunGuardedAsync([this, token] { return AfterShowAsync(token); }, std::string(kAfterShowOperation));
}

// Connects once per opening: a second call finds the subscriptions filled and returns, so no
// handler runs twice. Unsubscribe empties them and so allows the next opening to connect again.
void ReaderPresenter::Subscribe() {
    if (!subscriptions.IsEmpty())
        return;
    // Wraps a navigation so that its reason is stored first. OnNavigatedFrom reads exitReason when
    // it closes the reading session; stored after open(), the reason could come too late for that
    // report.
    const auto leaveTo = [this](ExitReason reason, auto open) {
        return [this, reason, open] {
            exitReason = reason;
            open();
        };
    };
    subscriptions += view.closeRequested.Connect([this] { Close(); });
    subscriptions += view.linkActivated.Connect([this](const std::string& target) { OnLinkActivated(target); });
    subscriptions += view.homeTabClicked.Connect(leaveTo(ExitReason::HomeTab, [this] { navigation.Open<HomeView>(); }));
    subscriptions += view.contentTabClicked.Connect(leaveTo(ExitReason::ContentTab, [this] { OpenContentTab(); }));
    subscriptions +=
        view.searchTabClicked.Connect(leaveTo(ExitReason::SearchTab, [this] { navigation.Open<SearchView>(); }));
    subscriptions +=
        view.profileTabClicked.Connect(leaveTo(ExitReason::ProfileTab, [this] { navigation.Open<ProfileMenuView>(); }));
    subscriptions +=
        view.listTabClicked.Connect(leaveTo(ExitReason::ListTab, [this] { navigation.Open<ItemListView>(); }));
    subscriptions += view.layoutChanged.Connect([this] { ApplyViewInsets(); });
    subscriptions += view.playClicked.Connect(
        [this] { playing = RunGuardedAsync([this] { return PlayNarrationAsync(); }, std::string(kPlayOperation)); });
    subscriptions += view.pauseClicked.Connect([this] { PauseNarration(); });
    subscriptions += view.nextCueClicked.Connect([this] { JumpToCue(true); });
    subscriptions += view.previousCueClicked.Connect([this] { JumpToCue(false); });
    subscriptions += view.seekRequested.Connect([this](float fraction) { SeekToFraction(fraction); });
    subscriptions += view.lessonClicked.Connect([this] { OpenLesson(); });
    subscriptions +=
        view.previousItemClicked.Connect([this] { OpenItemViaLoading(previousItemId, ExitReason::Previous); });
    // Both events need the item being left, so they go out before the navigation.
    // completedReported limits the finish to one report per session, and EndReadingSession passes
    // the same flag on with the closing event.
    subscriptions += view.nextItemClicked.Connect([this] {
        if (currentItem && nextItemId)
            events.ReportContentEvent(currentItem->id, *nextItemId, CategoryOf(currentItem->id), ReadingSeconds());
        if (currentItem && !completedReported) {
            completedReported = true;
            events.ReportContentFinished(currentItem->id, CategoryOf(currentItem->id), ExitReasonText(ExitReason::Next),
                                         ReadingSeconds());
        }
        OpenItemViaLoading(nextItemId, ExitReason::Next);
    });
    subscriptions +=
        lessonController.cueShown.Connect([this](const std::optional<std::string>& name) { OnCueShown(name); });
    subscriptions += viewer.Selection().Controller().selectionChanged.Connect(
        [this](SceneObject* part) { OnSelectionChanged(part); });
    subscriptions +=
        audio.progressChanged.Connect([this](const NarrationProgress& progress) { OnAudioProgress(progress); });
    // The cues follow the narration frame by frame; the bar moves with its reports.
    subscriptions += audio.positionAdvanced.Connect([this](Seconds at) { lessonController.UpdatePosition(at); });
    subscriptions += audio.completed.Connect([this] { OnAudioCompleted(); });
    subscriptions += localization.languageChanged.Connect([this] { OnLanguageChanged(); });
    // A catalogue that changes while the reader is open may bring new texts or another order for
    // the current item.
    subscriptions += catalogue.changed.Connect([this] { RefreshItem(); });
}

void ReaderPresenter::Unsubscribe() {
    subscriptions.Clear();
}

// Gives back what the opening took. The session ends first, while the exit reason and the current
// item still stand; the subscriptions go last, so clearing the selection can still reach
// OnSelectionChanged, and the card is hidden after that.
void ReaderPresenter::OnNavigatedFrom() {
    // A second notice, or one without an opening, must not undo what another screen has since set up.
    if (!shown) {
        view.HideView();
        Unsubscribe();
        return;
    }
    // Cleared at the start, so a further call takes the short path above.
    shown = false;
    // The screen built again for a new window takes over the model and the narration as they are.
    const bool rebuilding = navigation.IsRebuilding();
    EndReadingSession(exitReason);
    opened.Cancel();
    modelLoad.Cancel();
    narrationLoad.Cancel();
    // A narration that goes on through a rebuild is picked up by InitializeAsync, which keeps it
    // if the player still has a clip.
    if (!rebuilding)
        audio.Stop();
    lessonController.Reset();
    ClearViewInsets();
    RestoreNameAudio();
    viewer.Annotations().Suppression().SetPinsSuppressed(false);
    viewer.Annotations().LabelState().SetLabelsEnabled(true);
    if (!rebuilding) {
        viewer.Selection().Controller().ClearSelection();
        ClearModel();
    }
    view.HideStructureInfo();
    cardCueName.reset();
    cardFromCue = false;
    view.HideView();
    Unsubscribe();
}

// May follow OnNavigatedFrom or come without it. The session is reported once in either case,
// because EndReadingSession ignores an ended one, and the insets and the spoken names are restored
// only if leaving has not done so already.
void ReaderPresenter::OnDispose() {
    EndReadingSession(exitReason);
    opened.Cancel();
    modelLoad.Cancel();
    narrationLoad.Cancel();
    if (shown) {
        ClearViewInsets();
        RestoreNameAudio();
    }
    view.HideStructureInfo();
    cardCueName.reset();
    cardFromCue = false;
    Unsubscribe();
}

// Leaving

void ReaderPresenter::Close() {
    log.Info("The reader closes; {}", navigation.CanGoBack() ? "back to the screen before" : "to the library");
    // Stored before either navigation, for the report that leaving sends.
    exitReason = ExitReason::Close;
    if (navigation.CanGoBack())
        navigation.GoBack();
    else
        navigation.Open<ItemListView>();
}

// An absent or blank id is the end of the list: nothing opens, and the exit reason stays as it
// was. Otherwise the picture viewer is closed first, so that it does not stay open over the change
// of item.
void ReaderPresenter::OpenItemViaLoading(const std::optional<std::string>& id, ExitReason reason) {
    if (!id || text::IsBlank(*id))
        return;
    exitReason = reason;
    view.CloseImageViewer();
    ApplyViewInsets();
    navigation.Open<ContentLoadingView>(ContentLoadingArgs{.item = *id});
}

void ReaderPresenter::OpenContentTab() {
    // Leaving clears the model this screen shows, so the viewer is always given a model to load: the current one,
    // else the start model.
    std::string key = viewer.Model().ModelKey().Key();
    if (text::IsBlank(key))
        key = startKeys ? startKeys->GetStartContentKey() : std::string(kDefaultStartKey);
    navigation.Open<ContentLoadingView>(TabBar::ContentTabArgs(std::move(key)));
}

// The lesson is opened by the id of the current item, so without an item there is nothing to open.
void ReaderPresenter::OpenLesson() {
    if (!currentItem)
        return;
    exitReason = ExitReason::Lesson;
    navigation.Open<LessonPlayerView>(LessonArgs{.key = currentItem->id});
}

// The item and its neighbours

void ReaderPresenter::RefreshItem() {
    if (!currentItem)
        return;
    const ContentItem* found = items.GetItem(currentItem->id);
    if (!found)
        return;
    currentItem = *found;
    const ContentItem item = *currentItem;
    view.SetTitle(item.title);
    view.SetContent(item.body);
    UpdateNeighbours(item);
    ResetNarration();
    CheckNarration(item);
    ApplyPoseVariant();
    lessonController.Load(item.id);
}

// Follows the view's orientation. The opening and RefreshItem both call this before
// lessonController.Load, so the variant is already chosen when the lesson loads.
void ReaderPresenter::ApplyPoseVariant() {
    lessonController.SetPoseVariant(view.IsLandscape() ? PoseVariant::Second : PoseVariant::First);
}

// An item without an id, a text or part patterns is not offered as a neighbour. Null is accepted
// because the catalogue may name an item that the source does not have.
bool ReaderPresenter::IsListable(const ContentItem* item) {
    return item && !text::IsBlank(item->id) && !text::IsBlank(item->body) && !item->partPatterns.empty();
}

// Prefers the item's own category, in the catalogue's order, but only if the item itself is among
// its listable members; otherwise it could not be located there. The fallback is the list of all
// listable items, sorted. The pointers lead into the item source, so the list is for use at once
// and not for keeping.
std::vector<const ContentItem*> ReaderPresenter::BuildNeighbourList(const ContentItem& item) const {
    std::vector<const ContentItem*> list;
    if (const std::optional<std::string> category = catalogue.TryGetCategoryKey(item.id)) {
        for (const CategoryEntry& entry : catalogue.GetEntries(*category))
            if (const ContentItem* member = items.GetItem(entry.itemId); IsListable(member))
                list.push_back(member);
        if (std::ranges::any_of(list,
                                [&](const ContentItem* member) { return text::EqualsIgnoreCase(member->id, item.id); }))
            return list;
        list.clear();
    }
    for (const ContentItem& candidate : items.Items())
        if (IsListable(&candidate))
            list.push_back(&candidate);
    // A missing order counts as 0 and so comes before 1. Equal orders are settled by the id
    // without regard to case, and ids that still tie keep the order of the source.
    std::ranges::stable_sort(list, [](const ContentItem* a, const ContentItem* b) {
        const int orderA = a->order.value_or(0);
        const int orderB = b->order.value_or(0);
        if (orderA != orderB)
            return orderA < orderB;
        return text::FoldCase(a->id) < text::FoldCase(b->id);
    });
    return list;
}

// In a list A, B, C the item A gets no previous and B as next; an item that is not in the list
// gets neither. Ids and titles are copied, and an empty title tells the footer that there is no
// neighbour on that side.
void ReaderPresenter::UpdateNeighbours(const ContentItem& item) {
    const std::vector<const ContentItem*> list = BuildNeighbourList(item);
    const auto at = std::ranges::find_if(
        list, [&](const ContentItem* entry) { return text::EqualsIgnoreCase(entry->id, item.id); });
    // Cleared before the search result is used, or the ids of the item before would survive at the
    // ends of the list.
    previousItemId.reset();
    nextItemId.reset();
    std::string previousTitle;
    std::string nextTitle;
    if (at != list.end()) {
        if (at != list.begin()) {
            previousItemId = (*std::prev(at))->id;
            previousTitle = (*std::prev(at))->title;
        }
        if (std::next(at) != list.end()) {
            nextItemId = (*std::next(at))->id;
            nextTitle = (*std::next(at))->title;
        }
    }
    view.SetFooterItems(std::move(previousTitle), std::move(nextTitle));
}

// The structure card

void ReaderPresenter::ShowStructureCard(const StructureRecord& record) {
    std::string title = localization.GetLocalizedName(record.names);
    if (text::IsBlank(title))
        title = record.names.defaultText.empty() ? record.name : record.names.defaultText;
    // The record's name, or for a landmark the part after its host's.
    std::string subtitle = record.name;
    // Cuts at the first underscore: "femur_head" gives "head" and "a_b_c" gives "b_c". A name that
    // ends with its only underscore stays whole, as the cut would leave nothing.
    if (const std::size_t separator = subtitle.find('_');
        separator != std::string::npos && separator + 1 < subtitle.size())
        subtitle = subtitle.substr(separator + 1);
    view.ShowStructureInfo(title, text::Trim(subtitle));
}

// An absent, blank or unknown name hides the card, so a cue without a structure does not leave the
// previous one's card standing.
void ReaderPresenter::ShowStructureCardByName(const std::optional<std::string>& name) {
    const StructureRecord* record = name && !text::IsBlank(*name) ? structures.Find(*name) : nullptr;
    if (record)
        ShowStructureCard(*record);
    else
        view.HideStructureInfo();
}

// Climbs from the part through its parents, and the nearest record wins; a piece without a record
// of its own thus shows the one of the group around it. Only when no ancestor has one is the
// part's own name looked up.
const StructureRecord* ReaderPresenter::FindStructureRecord(SceneObject& part) const {
    for (SceneObject* object = &part; object; object = object->Parent())
        if (const auto* info = object->GetComponent<PartInfo>(); info && info->Record())
            return info->Record();
    return structures.Find(part.Name());
}

// A selection takes the card over from the narration: the cue's name is forgotten, so a change of
// language rebuilds the card from the selection.
void ReaderPresenter::OnSelectionChanged(SceneObject* part) {
    cardCueName.reset();
    cardFromCue = false;
    const StructureRecord* record = part ? FindStructureRecord(*part) : nullptr;
    if (record)
        ShowStructureCard(*record);
    else
        view.HideStructureInfo();
}

// The counterpart of OnSelectionChanged. The name is kept even when it is empty, so
// OnLanguageChanged can repeat the same outcome, a hidden card included.
void ReaderPresenter::OnCueShown(const std::optional<std::string>& name) {
    cardCueName = name;
    cardFromCue = true;
    ShowStructureCardByName(name);
}

// The card's title is localized text, so it must be built again from whichever source set it last.
// For a selection that is the last part in the set; an empty set hides the card.
void ReaderPresenter::OnLanguageChanged() {
    view.SetCaption(Tr(localization, "reader.caption"_text));
    if (cardFromCue)
        return ShowStructureCardByName(cardCueName);
    const auto& selected = viewer.Selection().Set().Selected();
    OnSelectionChanged(selected.empty() ? nullptr : selected.back().Get());
}

// Spoken names

void ReaderPresenter::SuspendNameAudio() {
    if (suspendedNameAudio)
        return;
    const PartAudioKinds current = settings.Values().audioFlags;
    if (current == PartAudioKinds::None)
        return;
    suspendedNameAudio = current;
    // Only in memory: quitting here keeps the stored choice.
    settings.Set(&UserSettingsData::audioFlags, PartAudioKinds::None);
}

void ReaderPresenter::RestoreNameAudio() {
    // Taken out and cleared in one step, so a second call, from OnDispose after leaving, changes
    // nothing.
    const std::optional<PartAudioKinds> suspended = std::exchange(suspendedNameAudio, std::nullopt);
    // A choice the user made meanwhile stands.
    if (suspended && settings.Values().audioFlags == PartAudioKinds::None)
        settings.Set(&UserSettingsData::audioFlags, *suspended);
}

// The reading session

std::string ReaderPresenter::CategoryOf(std::string_view itemId) const {
    return catalogue.TryGetCategoryKey(itemId).value_or("");
}

// Opens the session for an item and closes one still running for a different item as a switch.
// That must come before the fields are overwritten, since the closing report needs the old id,
// start time and completed flag.
void ReaderPresenter::StartReadingSession(const ContentItem& item) {
    if (text::IsBlank(item.id))
        return;
    if (sessionItemId && !sessionEnded && !text::EqualsIgnoreCase(*sessionItemId, item.id))
        EndReadingSession(ExitReason::Switch);
    sessionItemId = item.id;
    sessionStart = loop.GetClock().Now();
    completedReported = false;
    sessionEnded = false;
    // Forgets the reason of the last leaving; otherwise a later exit that sets none would repeat
    // it.
    exitReason = ExitReason::Default;
    // The item's own number if it is positive, else its order, never below 0: number 0 with order
    // 5 reports 5, and with order -3 or none it reports 0.
    const int number = item.number > 0 ? item.number : std::max(0, item.order.value_or(0));
    events.ReportContentOpened(item.id, item.title, CategoryOf(item.id), number);
}

// Whole seconds since the session began, rounded to the nearest: 12.6 gives 13. No session yet
// gives 0, and so does a clock that stands before the start.
int ReaderPresenter::ReadingSeconds() const {
    if (!sessionStart)
        return 0;
    const double seconds = (loop.GetClock().Now() - *sessionStart).count();
    return std::max(0, static_cast<int>(std::nearbyint(seconds)));
}

// Reports the session once; a later call finds sessionEnded set and returns. The id comes from the
// session and not from currentItem, which may already be the next item when StartReadingSession
// closes the old session.
void ReaderPresenter::EndReadingSession(ExitReason reason) {
    if (!currentItem || !sessionItemId || sessionEnded)
        return;
    sessionEnded = true;
    events.ReportContentClosed(*sessionItemId, CategoryOf(*sessionItemId), ReadingSeconds(), completedReported,
                               ExitReasonText(reason));
}

} // namespace soma
