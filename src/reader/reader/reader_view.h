// The reader's view: one illustrated article in a sheet over the 3D model (beside it in a wide window), with its
// title, up to three sections chosen by tabs, the marked-up text with its links and pictures, the narration's bar
// (play, pause, the previous and next cue, a seek track with the times), a text size button, a card with the name of
// the structure a link or cue shows, the picture viewer and the tab bar. It measures the part of the screen the sheet
// covers, remembers the height the user leaves the sheet at for each layout, and raises what the user does; the
// presenter decides. Main thread only; the screen's handle owns it.
#pragma once

#include "content/library/lesson_markup.h"
#include "engine/core/cancellation.h"
#include "engine/io/image.h"
#include "reader/reader/image_zoom_viewer.h"
#include "ui/screen_view.h"
#include "viewer/screen/draggable_sheet.h"

#include <array>
#include <optional>

namespace soma {

class ILogService;
class ITextureLoader;
class Preferences;
class Resources;
class Scene;
class ThemeService;

namespace ui {
class Label;
} // namespace ui

class ReaderView final : public ScreenView {
public:
    static constexpr std::string_view kRootClass = "reader-root";
    static constexpr std::string_view kCloseName = "reader-close";
    static constexpr std::string_view kSheetName = "reader-sheet";
    static constexpr std::string_view kHandleName = "reader-handle";
    static constexpr std::string_view kTitleName = "reader-title";
    static constexpr std::string_view kCaptionName = "reader-caption";
    static constexpr std::string_view kSectionBarName = "reader-sections";
    static constexpr std::array<std::string_view, 3> kSectionTabNames{"reader-section-main", "reader-section-practice",
                                                                      "reader-section-review"};
    static constexpr std::string_view kTextSizeName = "reader-text-size";
    static constexpr std::string_view kAudioBarName = "reader-audio";
    static constexpr std::string_view kPlayName = "reader-play";
    static constexpr std::string_view kPauseName = "reader-pause";
    static constexpr std::string_view kNextCueName = "reader-next-cue";
    static constexpr std::string_view kPreviousCueName = "reader-previous-cue";
    static constexpr std::string_view kLessonName = "reader-lesson";
    static constexpr std::string_view kSeekTrackName = "reader-seek";
    static constexpr std::string_view kProgressName = "reader-progress";
    static constexpr std::string_view kAudioTitleName = "reader-audio-title";
    static constexpr std::string_view kElapsedName = "reader-elapsed";
    static constexpr std::string_view kRemainingName = "reader-remaining";
    static constexpr std::string_view kScrollName = "reader-scroll";
    static constexpr std::string_view kContentName = "reader-content";
    static constexpr std::string_view kCardName = "reader-card";
    static constexpr std::string_view kCardTitleName = "reader-card-title";
    static constexpr std::string_view kCardTextName = "reader-card-text";
    static constexpr std::string_view kListTabName = "tab-library";

    // The document's templates of the article.
    static constexpr std::string_view kBlockTemplate = "reader-block";
    static constexpr std::string_view kBlockLabelName = "reader-block-text";
    static constexpr std::string_view kImageTemplate = "reader-image";
    static constexpr std::string_view kImagePictureName = "reader-image-picture";
    static constexpr std::string_view kImageCaptionName = "reader-image-caption";
    static constexpr std::string_view kFooterTemplate = "reader-footer";
    static constexpr std::array<std::string_view, 3> kFooterRowNames{"reader-footer-previous", "reader-footer-list",
                                                                     "reader-footer-next"};
    static constexpr std::string_view kFooterTitleClass = "list-row-title";
    static constexpr std::string_view kFooterSubtitleClass = "reader-footer-subtitle";

    // Classes of the blocks; a heading also has its level's, "level-2".
    static constexpr std::string_view kHeadingClass = "heading";
    static constexpr std::string_view kLevelClassFormat = "level-{}";
    static constexpr std::string_view kQuoteClass = "quote";
    static constexpr std::array<std::string_view, 5> kCalloutClasses{"", "plain-quote", "definition", "tip", "caution"};
    static constexpr std::string_view kListItemClass = "list-item";
    static constexpr std::string_view kHasLinkClass = "has-link";
    // States the view sets.
    static constexpr std::string_view kSelectedClass = "selected";
    static constexpr std::string_view kSingleSectionClass = "single-section";
    static constexpr std::string_view kAudioClass = "with-audio";
    static constexpr std::string_view kExpandedClass = "expanded";
    static constexpr std::array<std::string_view, 3> kTextSizeClasses{"", "text-large", "text-larger"};
    // The colours of links, tokens of the sheet.
    static constexpr std::string_view kLinkColourProperty = "--reader-link";
    static constexpr std::string_view kVisitedColourProperty = "--reader-link-visited";

    // Preferences: the text size, 0 to 2, and the sheet's height by layout.
    static constexpr std::string_view kTextSizePreference = "reader.textSize";
    static constexpr std::array<std::string_view, 3> kSheetHeightPreferences{
        "reader.sheetHeight.landscape", "reader.sheetHeight.square", "reader.sheetHeight.portrait"};
    static constexpr int kTextSizeLevels = 3;

    // Sheet sizes in style pixels.
    static constexpr float kMinSheetHeight = 56;
    // Taller than a bare text sheet would be: the title, the sections and the narration's bar come before the text.
    static constexpr float kSquareDefaultHeight = 380;
    static constexpr float kDefaultHeight = 370;
    static constexpr float kSquareHeaderAllowance = 96;
    static constexpr float kHeaderAllowance = 128;
    static constexpr float kBottomBarAllowance = 78;
    // Of the screen's height the sheet may keep from the model.
    static constexpr float kMaxCoverShare = 0.82f;
    // The side sheet's edge when it has no size yet.
    static constexpr float kDefaultSideCover = 720;
    static constexpr float kCardWidth = 320;

    ReaderView(ViewContext context, Scene& scene, Preferences& preferences, const Resources& resources,
               ILogService& log, ITextureLoader* textures, ThemeService* theme);
    ~ReaderView() override;
    void Destroy() override;

    // At once, without a fade; hiding also closes the picture and the card.
    void ShowView();
    void HideView();

    // A new article: the main section, its links unvisited, the picture and the card closed, the narration's bar
    // reset, the sheet at the height stored for the layout.
    void SetContent(std::string markup);
    const std::string& Markup() const { return markup; }
    void RenderContent();
    void SetTitle(std::string_view text);
    void SetCaption(std::string_view text);
    // Titles of the previous and the next item; a blank one leaves its row out.
    void SetFooterItems(std::string previous, std::string next);
    void SelectSection(markup::Section section);
    markup::Section ActiveSection() const { return activeSection; }
    void CycleTextSize();
    int TextSizeLevel() const { return textSize; }
    void ScrollToTop();

    // The narration's bar.
    void SetAudioReady(bool ready);
    void SetAudioControls(bool canPlay, bool canJump);
    void ShowPlayButton();
    void ShowPauseButton();
    void SetProgress(Seconds elapsed, Seconds remaining, float fraction);
    void SetAudioTitle(std::string_view text);
    // Every button disabled, play shown, no progress, the title of an article without narration.
    void ResetAudioPanel();
    // Whether the lesson button may open the narrated lesson.
    void SetLessonAvailable(bool available);
    bool IsSeekAllowed() const;

    // The picture of a path among the resources or on the backend; one that cannot be had only logs.
    void OpenImageViewer(std::string path);
    void CloseImageViewer();
    const ImageZoomViewer& Viewer() const { return viewer; }
    ImageZoomViewer& Viewer() { return viewer; }

    // Shown beside the model; upright the card would cover it, so it is hidden there.
    void ShowStructureInfo(std::string_view title, std::string_view text);
    void HideStructureInfo();

    bool IsLandscape() const;
    bool IsSquare() const;
    // The sheet, and the layout pass that gives it its height.
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return expanded; }
    void UpdateSheetLayout();
    float MaxSheetHeight() const;
    float DefaultSheetHeight() const;
    float BottomBarAllowance() const;
    // Screen pixels the sheet hides from the model upright: at least the collapsed sheet with the tab bar, at most
    // its share of the screen; 0 in a wide window or while hidden.
    float GetBottomCover() const;
    // The screen x of the side sheet's right edge in a wide window; 0 otherwise.
    float GetSideCover() const;
    // Where a picture path from a document points, or none when it would leave the pictures: an absolute path or one
    // with a ".." step.
    static std::optional<std::string> NormalizeImagePath(std::string_view path);
    // "4:05", or "1:02:03" from one hour on; a negative time as zero.
    static std::string FormatTime(Seconds time);
    // Where the structure card lies: its width for an overlay of that width, in a wide window beside the sheet's
    // edge (none when it has no size).
    static float CardWidth(float hostWidth, bool landscape, std::optional<float> sheetEdge);

    Signal<> closeRequested;
    Signal<const std::string&> linkActivated;
    Signal<> homeTabClicked;
    Signal<> contentTabClicked;
    Signal<> searchTabClicked;
    Signal<> profileTabClicked;
    Signal<> listTabClicked;
    Signal<> layoutChanged;
    Signal<> playClicked;
    Signal<> pauseClicked;
    Signal<> nextCueClicked;
    Signal<> previousCueClicked;
    Signal<> lessonClicked;
    Signal<> previousItemClicked;
    Signal<> nextItemClicked;
    Signal<float> seekRequested;

private:
    void BindElements();
    void BindButtons();
    void BindSeekTrack();
    void ApplyTextSize();
    void RefreshSectionTabs();
    void RefreshSeekState();
    void CancelSeekDrag();
    void SeekFrom(Vec2 position);
    void NotifyLayoutChanged();
    void PlaceCard();
    std::string_view SheetHeightKey() const;
    float PanelHeight() const;
    Vec2 ScreenSize() const;
    void OnSheetResized();
    void StoreDraggedHeight();

    // The article: blocks, their labels' rich text, pictures and the footer.
    void RenderBlock(const markup::Block& block);
    void AddImage(const markup::Block& block);
    void AddFooter(ui::Element& content);
    std::string RichText(const std::vector<markup::Span>& spans);
    void OnLinkClicked(const std::string& linkId);
    Task<> LoadInlineImageAsync(Handle<ui::Element> element, std::string path, CancellationToken token);
    Task<> LoadViewerImageAsync(std::string path, CancellationToken token);
    // Null when the picture cannot be had.
    Task<std::shared_ptr<const Image>> LoadPictureAsync(std::string path, CancellationToken token);

    Scene& scene;
    Preferences& preferences;
    const Resources& resources;
    ILogService& log;
    ITextureLoader* textures;

    std::string markup;
    markup::Article article;
    std::string previousTitle;
    std::string nextTitle;
    markup::Section activeSection = markup::Section::Main;
    bool audioReady = false;
    bool expanded = false;
    // The height the user left the sheet at for this layout; none when none is stored.
    std::optional<float> storedHeight;
    std::optional<float> draggedHeight;
    int seekPointer = -1;
    int textSize = 0;
    // Visited links by id, and every link's target by id, ignoring case.
    OrderedSet<std::string, IgnoreCase> visited;
    OrderedMap<std::string, std::string, IgnoreCase> linkTargets;

    DraggableSheet sheet;
    ImageZoomViewer viewer;
    CancellationSource contentImages;
    CancellationSource viewerImage;
    std::vector<Task<>> imageLoads;
    Task<> viewerLoad;
    // The links' colours come from the sheet's tokens, which a document has only once it is styled, and which the
    // theme changes: the article is drawn again then.
    bool linkColoursMissing = false;
    ui::ScheduledItem recolouring;
    Connections connections;
    Connections contentConnections;
    Connection themeFollowing;
};

} // namespace soma
