/*
 * Fades pins in by first capturing their colours and making them transparent, then raising the
 * alpha step by step in one routine. AnimateIn replaces the running routine, so pins whose fade
 * was cut short have to be passed again to become opaque; PinManager does so by handing over all
 * its live pins.
 */
#include "model/pins/pin_fader.h"

namespace soma {

std::optional<PinFadeRecord> PinFader::CapturePin(SceneObject& object) {
    AnnotationPin* pin = object.GetComponent<AnnotationPin>();
    if (!pin)
        return std::nullopt;
    PinFadeRecord record{.pin = pin};
    SpriteRenderer* dot = pin->dot ? pin->dot.Get() : nullptr;
    if (!dot)
        if (const SceneObject* child = object.FindChild(pin_look::kDotName))
            dot = child->GetComponent<SpriteRenderer>();
    if (dot) {
        record.dot = dot;
        record.dotColour = dot->GetColor();
        dot->SetColor(record.dotColour.WithAlpha(0));
    }
    if (LineRenderer* leader = pin->leader.Get()) {
        record.leader = leader;
        // Taken from the pin and not from the renderer, whose colour may carry the alpha of an
        // unfinished fade.
        record.leaderColour = pin->leaderColour;
        leader->SetColor(record.leaderColour.WithAlpha(0));
        leader->SetEnabled(false);
    }
    return record;
}

void PinFader::AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) {
    if (!IsActiveAndEnabled()) {
        ShowImmediately(pins);
        return;
    }
    running.Stop();
    // The routine outlives this call, while the span may point into a local vector of the caller,
    // so it gets its own handles. These also let it notice pins destroyed during the fade.
    running = StartRoutine(Fade(std::vector<Handle<SceneObject>>(pins.begin(), pins.end()), stagger, duration));
}

void PinFader::ShowImmediately(std::span<SceneObject* const> pins) {
    for (SceneObject* pin : pins) {
        const std::optional<PinFadeRecord> record = pin ? CapturePin(*pin) : std::nullopt;
        if (!record)
            continue;
        if (record->dot)
            record->dot->SetColor(record->dotColour);
        if (record->leader) {
            record->leader->SetEnabled(true);
            record->leader->SetColor(record->leaderColour);
        }
    }
}

Routine PinFader::Fade(std::vector<Handle<SceneObject>> pins, float stagger, float duration) {
    std::vector<PinFadeRecord> records;
    for (const Handle<SceneObject>& pin : pins)
        if (pin)
            if (std::optional<PinFadeRecord> record = CapturePin(*pin))
                records.push_back(*record);
    const double start = Time().time;
    // Spreads the stagger over the gaps between pins: five pins and 0.1 s give 0.025 s each. A
    // single pin gets no delay, which also avoids dividing by zero.
    const float delay = records.size() >= 2 ? stagger / static_cast<float>(records.size() - 1) : 0;
    for (bool allShown = false; !allShown;) {
        allShown = true;
        const float elapsed = static_cast<float>(Time().time - start);
        for (std::size_t i = 0; i < records.size(); ++i) {
            // With that delay and a duration of 0.2, the third pin starts at 0.05 s and has alpha
            // 0.5 at 0.15 s. A duration of 0 switches each pin on when its turn comes.
            const float alpha =
                duration > 0 ? std::clamp((elapsed - i * delay) / duration, 0.0f, 1.0f) : (elapsed >= i * delay);
            allShown &= alpha >= 1;
            const PinFadeRecord& record = records[i];
            if (record.dot)
                record.dot->SetColor(record.dotColour.WithAlpha(alpha));
            if (record.leader) {
                if (!record.leader->IsEnabled() && alpha > 0)
                    record.leader->SetEnabled(true);
                record.leader->SetColor(record.leaderColour.WithAlpha(alpha));
            }
        }
        co_yield NextStep{};
    }
}

} // namespace soma
