// The view half of a screen: it holds the screen's document, shows and hides it with a short fade on the engine's
// clock, puts its texts into the current language and reports it. Views find their elements by name and raise plain
// signals; their presenters decide. Main thread only; the screen's handle owns it.
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/task.h"
#include "engine/ui/document.h"
#include "services/analytics/event_reporter.h"
#include "ui/texts.h"
#include "ui/ui_text_localizer.h"

namespace soma {

// What the router gives every view.
struct ViewContext {
    ui::Document& document;
    // The screen's name, which reports carry.
    std::string name;
    ILocalizationService* localization = nullptr;
    IEventReporter* reporter = nullptr;
    UiTextLocalizer* localizer = nullptr;
};

// What a pop-up or other overlay offers the service that shows it.
class IOverlayView {
public:
    virtual ~IOverlayView() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class ScreenView : public Object, public IOverlayView {
public:
    static constexpr Seconds kFadeDuration{0.1};

    explicit ScreenView(ViewContext context);
    ~ScreenView() override;
    ScreenView(const ScreenView&) = delete;

    const std::string& Name() const { return name; }
    // Throws NullHandleError once the document is closed.
    ui::Document& GetDocument() const { return *document; }
    ui::Element& Root() const { return document->Root(); }
    // Null once the document is closed.
    ui::Document* FindDocument() const { return document.Get(); }
    // Shown, or fading out.
    bool IsActive() const { return document && document->IsVisible(); }
    // Shown and not on its way out.
    bool IsShowing() const { return showing && IsActive(); }

    // Fades in from where a fade-out left it, puts the texts into the language and follows its changes.
    void Show() override;
    // Fades out and then hides; an inactive view is hidden at once.
    void Hide() override;
    virtual bool ReportsScreenView() const { return true; }
    void LocalizeView();
    // Show and Hide do nothing from now on; a subclass ends its own work here too.
    virtual void Destroy();

    // The element of that name and type, or null.
    template <std::derived_from<ui::Element> T = ui::Element>
    T* FindElement(std::string_view elementName) const {
        return document ? document->Root().Find<T>(elementName) : nullptr;
    }
    // Runs the action later on the element's schedule (see ui::Element::Schedule). The view holds the item, so the
    // action ends with the view, at Destroy or with the element at the latest, and may capture the view.
    void ScheduleOn(ui::Element& element, std::function<void()> action, Seconds delay = Seconds(0));
    // Reports the click of the named element, then calls the callback; nothing when there is no such element.
    Connection BindClick(std::string_view elementName, std::function<void()> callback);

    // Fades an element's opacity and moves it by `offset` pixels down while hiding, eased, on unscaled time.
    static Task<> FadeElementAsync(Handle<ui::Element> element, bool show, float offset, Seconds duration,
                                   CancellationToken token = {});
    static void SetElementVisible(ui::Element* element, bool show, float offset);

protected:
    ILocalizationService* Localization() const { return localization; }
    IEventReporter* Reporter() const { return reporter; }
    // Makes the document visible and localised at once, stopping a fade.
    void Activate();

private:
    Task<> FadeAsync(float from, float to, bool hideAfter, CancellationToken token);
    void StopFade();
    void Report();

    Handle<ui::Document> document;
    std::string name;
    ILocalizationService* localization;
    IEventReporter* reporter;
    UiTextLocalizer* localizer;
    CancellationSource fading;
    Task<> fade;
    ui::ScheduledItems scheduled;
    Connection localeFollowing;
    bool showing = false;
    bool destroyed = false;
};

} // namespace soma
