/*
 * Keeps the slides and the current index, and rebuilds the page, the dots and the buttons from
 * them at each change. SetSlides, ShowSlide and ReplaceSlide lead to DrawCurrent, or to
 * ShowEmptyState when there are no slides. Clicks are only raised as signals; the index moves when
 * the presenter calls ShowSlide.
 */
#include "news/whats_new/whats_new_view.h"

#include "engine/ui/button.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"

namespace soma {

WhatsNewView::WhatsNewView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick(kNextName, [this] { nextRequested.Raise(); });
    connections += BindClick(kPreviousName, [this] { previousRequested.Raise(); });
    if (ui::Element* close = FindElement(kCloseName))
        connections += close->On<ui::ClickEvent>([this](ui::ClickEvent& event) {
            // Keeps the click on the close control from travelling on to the elements around it.
            event.StopPropagation();
            closeRequested.Raise();
        });
    ShowEmptyState();
}

WhatsNewView::~WhatsNewView() = default;

void WhatsNewView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

void WhatsNewView::SetSlides(std::vector<WhatsNewSlideModel> models) {
    slides = std::move(models);
    current = 0;
    if (slides.empty())
        return ShowEmptyState();
    DrawCurrent();
}

void WhatsNewView::ShowSlide(int index) {
    // The empty case must leave first: the clamp below would otherwise get an upper bound of -1,
    // under its lower bound of 0.
    if (slides.empty())
        return ShowEmptyState();
    current = std::clamp(index, 0, SlideCount() - 1);
    DrawCurrent();
}

void WhatsNewView::ReplaceSlide(int index, WhatsNewSlideModel model) {
    if (index < 0 || index >= SlideCount())
        return;
    slides[index] = std::move(model);
    if (index == current)
        DrawCurrent();
}

// May be called before the slides are set: the texts are stored, and the buttons stay hidden until
// there is a slide.
void WhatsNewView::SetButtonTexts(std::string previous, std::string next) {
    previousText = std::move(previous);
    nextText = std::move(next);
    RefreshButtons();
}

// Needs at least one slide and a `current` within range, since it indexes without checking; its
// callers see to both.
void WhatsNewView::DrawCurrent() {
    ui::Element* container = FindElement(kContainerName);
    if (container) {
        // The old page is removed first, since each draw instantiates a new one from the template.
        container->Clear();
        const WhatsNewSlideModel& slide = slides[current];
        ui::Element& page = GetDocument().Instantiate(kSlideTemplate, *container);
        page.AddClass(slide.highlighted ? kHighlightedClass : kPlainClass);
        if (auto* picture = page.Find<ui::ImageElement>("whats-new-picture")) {
            if (slide.picture)
                picture->SetImage(std::shared_ptr<const Image>(slide.picture, &slide.picture->image));
            picture->SetDisplayed(slide.picture != nullptr);
        }
        if (ui::Element* glyph = page.Find("whats-new-glyph"))
            glyph->SetDisplayed(slide.picture == nullptr);
        // The class is added only without a picture, so the illustration does not show along with
        // one.
        if (ui::Element* art = page.Find("whats-new-art"); art && !slide.picture && !slide.imageClass.empty())
            art->AddClass(slide.imageClass);
        if (auto* title = page.Find<ui::Label>("whats-new-title"))
            title->SetText(slide.title);
        if (auto* body = page.Find<ui::Label>("whats-new-text"))
            body->SetText(slide.text);
    }
    if (ui::Element* dots = FindElement(kDotsName)) {
        // Rebuilt in full, one dot per slide, with the current class on the one whose index
        // matches.
        dots->Clear();
        for (int index = 0; index < SlideCount(); ++index)
            GetDocument().Instantiate(kDotTemplate, *dots).SetClass(kCurrentDotClass, index == current);
    }
    RefreshButtons();
}

void WhatsNewView::RefreshButtons() {
    if (auto* previous = FindElement<ui::Button>(kPreviousName)) {
        previous->SetText(previousText);
        // With no slides the button leaves the layout altogether; on the first slide it is only
        // made invisible and disabled.
        previous->SetDisplayed(!slides.empty());
        // Kept in its place, so that next does not move from slide to slide.
        previous->SetInlineStyle("visibility", !slides.empty() && current > 0 ? "visible" : "hidden");
        previous->SetEnabled(!slides.empty() && current > 0);
    }
    if (auto* next = FindElement<ui::Button>(kNextName)) {
        next->SetText(nextText);
        next->SetDisplayed(!slides.empty());
    }
}

// Clears the page and the dots and hides both paging buttons, but leaves the close control alone.
// The stored button texts are kept, so the next RefreshButtons puts them back.
void WhatsNewView::ShowEmptyState() {
    if (ui::Element* container = FindElement(kContainerName))
        container->Clear();
    if (ui::Element* dots = FindElement(kDotsName))
        dots->Clear();
    for (std::string_view name : {kPreviousName, kNextName})
        if (auto* button = FindElement<ui::Button>(name)) {
            button->SetText("");
            button->SetDisplayed(false);
        }
}

} // namespace soma
