// The what's-new screen's view: one slide at a time (a picture or a built-in illustration, a title and a text), with
// previous from the second slide on, next on every slide, and a close control. It raises the three; its presenter
// decides. Main thread only; the screen's handle owns it.
#pragma once

#include "content/textures/texture_loader.h"
#include "ui/screen_view.h"

namespace soma {

// One slide as the view draws it.
struct WhatsNewSlideModel {
    std::string title;
    std::string text;
    TexturePointer picture;
    // A built-in picture's class, when there is no picture.
    std::string imageClass;
    bool highlighted = false;
};

class WhatsNewView final : public ScreenView {
public:
    static constexpr std::string_view kContainerName = "whats-new-slide";
    static constexpr std::string_view kPreviousName = "whats-new-previous";
    static constexpr std::string_view kNextName = "whats-new-next";
    static constexpr std::string_view kCloseName = "whats-new-close";
    static constexpr std::string_view kDotsName = "whats-new-dots";
    static constexpr std::string_view kSlideTemplate = "whats-new-page";
    static constexpr std::string_view kDotTemplate = "whats-new-dot";
    static constexpr std::string_view kHighlightedClass = "slide-highlighted";
    static constexpr std::string_view kPlainClass = "slide-plain";
    static constexpr std::string_view kCurrentDotClass = "current";

    explicit WhatsNewView(ViewContext context);
    ~WhatsNewView() override;
    void Destroy() override;

    void SetSlides(std::vector<WhatsNewSlideModel> models);
    // Clamped into range; with no slides, the empty state.
    void ShowSlide(int index);
    // Redrawn at once when it is the slide on screen; an index out of range is ignored.
    void ReplaceSlide(int index, WhatsNewSlideModel model);
    void SetButtonTexts(std::string previous, std::string next);
    int SlideCount() const { return static_cast<int>(slides.size()); }
    int CurrentIndex() const { return current; }

    Signal<> nextRequested;
    Signal<> previousRequested;
    Signal<> closeRequested;

private:
    void DrawCurrent();
    void RefreshButtons();
    void ShowEmptyState();

    std::vector<WhatsNewSlideModel> slides;
    int current = 0;
    std::string previousText;
    std::string nextText;
    Connections connections;
};

} // namespace soma
