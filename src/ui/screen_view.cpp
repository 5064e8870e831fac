/*
 * Turns showing and hiding into one cancellable opacity fade on the document. Show and Hide stop
 * the running fade first, then start the next from the opacity the document has at that moment, so
 * a reversal does not jump. The document becomes invisible only when a fade-out has run to its
 * end. Destroy sets a flag that turns Show, Hide and ScheduleOn into no-ops.
 */
#include "ui/screen_view.h"

#include "engine/core/waits.h"

#include <algorithm>

namespace soma {

ScreenView::ScreenView(ViewContext context)
    : document(context.document),
      name(std::move(context.name)),
      localization(context.localization),
      reporter(context.reporter),
      localizer(context.localizer) {
    // A hidden document starts transparent so that the first Show fades up from 0; one already
    // visible keeps its opacity.
    if (!document->IsVisible())
        document->SetOpacity(0);
}

ScreenView::~ScreenView() {
    fading.Cancel();
}

void ScreenView::Destroy() {
    destroyed = true;
    StopFade();
    scheduled.CancelAll();
    localeFollowing.Disconnect();
}

void ScreenView::Activate() {
    if (destroyed || !document)
        return;
    StopFade();
    document->SetVisible(true);
    showing = true;
    if (localization && !localeFollowing)
        localeFollowing = localization->languageChanged.Connect([this] { LocalizeView(); });
    // Hide drops the language connection, so a change made while hidden went unseen; every
    // activation therefore localises afresh.
    LocalizeView();
}

void ScreenView::Show() {
    if (destroyed || !document)
        return;
    Activate();
    // The token must be taken after Activate, whose StopFade renews the source.
    fade = FadeAsync(document->Opacity(), 1, false, fading.Token());
    if (ReportsScreenView())
        Report();
}

void ScreenView::Hide() {
    if (destroyed || !document)
        return;
    StopFade();
    localeFollowing.Disconnect();
    // Cleared before the fade ends: during a fade-out IsActive is still true while IsShowing is
    // already false.
    showing = false;
    if (document->IsVisible()) {
        fade = FadeAsync(document->Opacity(), 0, true, fading.Token());
        if (ReportsScreenView())
            Report();
    } else {
        document->SetOpacity(0);
    }
}

void ScreenView::LocalizeView() {
    if (localizer && document)
        localizer->LocalizeTree(document->Root(), localization);
}

void ScreenView::ScheduleOn(ui::Element& element, std::function<void()> action, Seconds delay) {
    if (!destroyed)
        scheduled += element.Schedule(std::move(action), delay);
}

Connection ScreenView::BindClick(std::string_view elementName, std::function<void()> callback) {
    ui::Element* element = FindElement(elementName);
    if (!element)
        return {};
    // The name is copied because the caller's view may not outlive the connection. The handler
    // captures this view, so the connection must not outlast it.
    return element->OnClick([this, elementName = std::string(elementName), callback = std::move(callback)] {
        if (reporter)
            reporter->ReportClick(elementName);
        if (callback)
            callback();
    });
}

void ScreenView::Report() {
    if (reporter)
        reporter->ReportScreen(name);
}

void ScreenView::StopFade() {
    // Renewed rather than just cancelled, because the next fade takes its token from the same
    // source.
    fading.Renew();
}

Task<> ScreenView::FadeAsync(float from, float to, bool hideAfter, CancellationToken token) {
    const float duration = static_cast<float>(kFadeDuration.count());
    float elapsed = 0;
    document->SetOpacity(from);
    while (elapsed < duration) {
        co_await NextFrame(token);
        if (!document)
            co_return;
        elapsed += MainLoop::Current().Time().deltaTime;
        // The fade takes the full duration whatever the distance: from 0.4 to 1, after 0.05 of 0.1
        // seconds, the opacity is 0.4 + 0.6 * 0.5 = 0.7.
        document->SetOpacity(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
    }
    document->SetOpacity(to);
    if (hideAfter)
        document->SetVisible(false);
}

void ScreenView::SetElementVisible(ui::Element* element, bool show, float offset) {
    if (!element)
        return;
    element->SetOpacity(show ? 1.0f : 0.0f);
    element->SetTranslate({0, show ? 0 : offset});
}

Task<> ScreenView::FadeElementAsync(Handle<ui::Element> element, bool show, float offset, Seconds duration,
                                    CancellationToken token) {
    if (!element)
        co_return;
    const float startOpacity = element->Style().opacity;
    const float targetOpacity = show ? 1.0f : 0.0f;
    // Opacity continues from its present value, but the movement starts at a fixed end: `offset`
    // when showing, 0 when hiding.
    const float startOffset = show ? offset : 0;
    const float endOffset = show ? 0 : offset;
    const float length = static_cast<float>(duration.count());
    float elapsed = 0;
    // A duration of zero or less skips the loop and goes straight to the end state.
    while (length > 0 && elapsed < length) {
        const float t = std::clamp(elapsed / length, 0.0f, 1.0f);
        // Smoothstep, slow at both ends: t = 0.25 gives 0.15625, so showing with an offset of 20
        // has the element at 16.875.
        const float eased = std::clamp(t * t * (3 - 2 * t), 0.0f, 1.0f);
        element->SetOpacity(startOpacity + (targetOpacity - startOpacity) * eased);
        element->SetTranslate({0, startOffset + (endOffset - startOffset) * eased});
        co_await NextFrame(token);
        if (!element)
            co_return;
        elapsed += MainLoop::Current().Time().unscaledDeltaTime;
    }
    SetElementVisible(element.Get(), show, offset);
}

} // namespace soma
