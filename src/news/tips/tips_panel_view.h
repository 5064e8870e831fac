// The tips panel's view: a card at the foot of the viewer with the lesson's page (counter, title, text), a bar that
// fills as the user performs the gesture on the model, and a finished page with its finish button. The rest of the
// window lets the pointer through to the model. Previous and next are shown but lead nowhere: the pages follow the
// lessons. Main thread only; the screen's handle owns it.
#pragma once

#include "ui/layout_rules.h"
#include "ui/screen_view.h"

namespace soma {

struct TipsPage {
    TextKey title;
    TextKey touchText;
    TextKey desktopText;
};

inline constexpr TipsPage kTipsPages[] = {
    {"news.tips.rotate.title"_text, "news.tips.rotate.touch"_text, "news.tips.rotate.desktop"_text},
    {"news.tips.pan.title"_text, "news.tips.pan.touch"_text, "news.tips.pan.desktop"_text},
    {"news.tips.zoom.title"_text, "news.tips.zoom.touch"_text, "news.tips.zoom.desktop"_text},
};
inline constexpr int kTipsPageCount = static_cast<int>(std::size(kTipsPages));

class TipsPanelView final : public ScreenView {
public:
    static constexpr std::string_view kCounterName = "tips-counter";
    static constexpr std::string_view kProgressLabelName = "tips-progress-label";
    static constexpr std::string_view kTitleName = "tips-title";
    static constexpr std::string_view kBodyName = "tips-body";
    static constexpr std::string_view kProgressClass = "tips-progress";
    static constexpr std::string_view kTrackName = "tips-track";
    static constexpr std::string_view kFillName = "tips-fill";
    static constexpr std::string_view kCloseName = "tips-close";
    static constexpr std::string_view kFinishName = "tips-finish";
    static constexpr std::string_view kPreviousName = "tips-previous";
    static constexpr std::string_view kNextName = "tips-next";
    static constexpr std::string_view kFinishedClass = "tips-finished";

    TipsPanelView(ViewContext context, const ITouchDevice* touch);
    ~TipsPanelView() override;
    void Destroy() override;

    // Clamped into the pages; nothing while finished.
    void SetPage(int index);
    void ShowPage();
    void ShowProgress();
    // Clamped to 0 … 1; the label shows the percent rounded half to even.
    void SetProgress(float value);
    void HideProgress();
    void ResetFinished();
    void ShowFinished();

    int PageIndex() const { return page; }
    bool IsFinished() const { return finished; }
    const std::string& ProgressText() const { return progressText; }

    Signal<> finishRequested;
    Signal<> closeRequested;
    Signal<> previousRequested;
    Signal<> nextRequested;

private:
    void SetProgressVisible(bool visible);
    void Relocalize();

    const ITouchDevice* touch;
    int page = 0;
    bool finished = false;
    std::string progressText;
    Connections connections;
};

} // namespace soma
