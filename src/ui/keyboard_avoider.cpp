/*
 * Turns focus events and keyboard readings into an offset for the panel. Focus changes and a
 * repeating timer both lead to Poll, which either puts the panel back at rest or computes an
 * offset by one of two static formulas and applies it. The shift stored by one poll feeds the
 * next, because the field's measured position already includes it.
 */
#include "ui/keyboard_avoider.h"

#include "engine/ui/text_field.h"

#include <algorithm>

namespace soma {

KeyboardAvoider::KeyboardAvoider(ui::Element& root, ui::Element& panel, std::vector<ui::Element*> fieldList,
                                 Options options, const IOnScreenKeyboard& keyboard)
    : root(root), panel(panel), options(options), keyboard(keyboard) {
    this->options.restingOffset = std::max(options.restingOffset, 0.0f);
    this->options.baseOffset = std::max(options.baseOffset, 0.0f);
    this->options.extraGap = std::max(options.extraGap, 0.0f);
    for (ui::Element* field : fieldList)
        if (field)
            fields.emplace_back(field);
}

float KeyboardAvoider::LiftOffset(float screenHeight, float rootHeight, float keyboardHeight, float baseOffset,
                                  float extraGap) {
    if (screenHeight <= 0 || rootHeight <= 0)
        return baseOffset;
    // The ratio converts screen pixels to panel units: with a screen of 2000, a root of 1000 and a
    // keyboard of 800, the panel is lifted by 400 plus the base offset and the gap.
    return rootHeight / screenHeight * keyboardHeight + baseOffset + extraGap;
}

float KeyboardAvoider::FieldOffset(float screenHeight, float rootHeight, float keyboardHeight, float fieldBottom,
                                   float appliedShift, float baseOffset, float extraGap) {
    if (screenHeight <= 0 || rootHeight <= 0 || fieldBottom <= 0)
        return baseOffset;
    const float keyboardTop = rootHeight - rootHeight / screenHeight * keyboardHeight;
    // Adding the applied shift back gives the field's bottom at rest, so repeated polls settle
    // instead of swinging. With the keyboard's top at 600, a gap of 20 and no base offset, a field
    // at 700 gives 120; on the next poll it stands at 580 with a shift of 120, which gives 120
    // again.
    return std::max(appliedShift + fieldBottom + extraGap - keyboardTop, 0.0f) + baseOffset;
}

void KeyboardAvoider::Enable() {
    if (!root || !panel)
        return;
    for (const Handle<ui::Element>& field : fields) {
        if (!field)
            continue;
        connections += field->On<ui::FocusEvent>([this, field](ui::FocusEvent&) {
            ++focusGeneration;
            focusLoss.Cancel();
            focused = true;
            focusedField = dynamic_cast<ui::TextField*>(field.Get()) ? field : nullptr;
            Poll();
        });
        connections += field->On<ui::BlurEvent>([this] {
            const int generation = ++focusGeneration;
            // The reset waits, so that moving from one field to another does not drop the panel in
            // between. Focus on a listed field cancels it, and the generation makes an outdated
            // callback do nothing.
            focusLoss = root->Schedule(
                [this, generation] {
                    if (generation != focusGeneration)
                        return;
                    focused = false;
                    focusedField = nullptr;
                    ResetOffset();
                },
                kFocusLossDelay);
        });
    }
    poll = root->Schedule([this] { Poll(); }, kPollInterval, kPollInterval);
    Poll();
}

// Handlers and timers stop before the reset, so none of them moves the panel again afterwards.
void KeyboardAvoider::Disable() {
    connections.Clear();
    poll.Cancel();
    focusLoss.Cancel();
    focused = false;
    focusedField = nullptr;
    if (panel)
        ResetOffset();
}

void KeyboardAvoider::SetKeyboardVisible(bool visible) {
    if (std::exchange(keyboardVisible, visible) != visible)
        keyboardVisibilityChanged.Raise(visible);
}

void KeyboardAvoider::Poll() {
    if (!focused || !keyboard.IsSupported())
        return ResetOffset();
    const float area = keyboard.AreaHeight();
    if (!keyboard.IsVisible() && area <= 0)
        return ResetOffset();
    const float screenHeight = keyboard.ScreenHeight();
    float height = area;
    // A reported height wins; the estimate serves only a keyboard that is visible without one.
    // With neither, the panel rests.
    if (height <= 0)
        height = options.useEstimatedHeight && screenHeight > 0 ? kEstimatedShare * screenHeight : 0;
    if (height <= 0)
        return ResetOffset();
    SetKeyboardVisible(true);

    const float rootHeight = root ? root->LayoutRect().height : 0;
    if (options.liftByKeyboardHeight)
        return ApplyOffset(LiftOffset(screenHeight, rootHeight, height, options.baseOffset, options.extraGap));
    const float fieldBottom = focusedField ? focusedField->WorldBound().Max().y : 0;
    // A field outside the panel does not move with it, so no shift is added back for it.
    const float applied = focusedField && panel->Contains(*focusedField) && shift >= 0 ? shift : 0;
    ApplyOffset(
        FieldOffset(screenHeight, rootHeight, height, fieldBottom, applied, options.baseOffset, options.extraGap));
}

void KeyboardAvoider::ApplyOffset(float offset) {
    if (!panel)
        return;
    // BottomOffset writes the whole offset, while Translate moves only by what exceeds the resting
    // one: an offset of 30 over a resting 10 shifts by 20.
    shift = std::max(offset - options.restingOffset, 0.0f);
    if (options.mode == MoveMode::BottomOffset)
        panel->SetInlineStyle("bottom", fmt::format("{}px", offset));
    else
        panel->SetTranslate({0, -shift});
}

void KeyboardAvoider::ResetOffset() {
    if (!panel)
        return;
    SetKeyboardVisible(false);
    if (options.mode == MoveMode::BottomOffset)
        panel->SetInlineStyle("bottom", fmt::format("{}px", options.restingOffset));
    else
        panel->SetTranslate({0, 0});
    shift = 0;
}

} // namespace soma
