// Keeps a panel usable while an on-screen keyboard is open: while one of its text fields has the focus it polls the
// keyboard every 50 ms and moves the panel up by what the keyboard covers, and puts it back when the focus leaves or
// the keyboard closes. Where there is no on-screen keyboard, as on a desktop, it never moves anything.
#pragma once

#include "engine/ui/element.h"

namespace soma {

// What the platform says of its on-screen keyboard.
class IOnScreenKeyboard {
public:
    virtual ~IOnScreenKeyboard() = default;
    virtual bool IsSupported() const = 0;
    virtual bool IsVisible() const = 0;
    // In screen pixels; 0 when it does not say.
    virtual float AreaHeight() const = 0;
    virtual float ScreenHeight() const = 0;
};

// A desktop's keyboard is not on the screen.
class NoOnScreenKeyboard final : public IOnScreenKeyboard {
public:
    bool IsSupported() const override { return false; }
    bool IsVisible() const override { return false; }
    float AreaHeight() const override { return 0; }
    float ScreenHeight() const override { return 0; }
};

class KeyboardAvoider {
public:
    static constexpr Seconds kPollInterval{0.05};
    static constexpr Seconds kFocusLossDelay{0.12};
    // Of the screen's height, for a keyboard that says it is visible but not how tall.
    static constexpr float kEstimatedShare = 0.42f;

    enum class MoveMode { BottomOffset, Translate };

    struct Options {
        // The panel's bottom offset at rest, and the offset that counts as no shift.
        float restingOffset = 0;
        // Added to every offset while the keyboard is open.
        float baseOffset = 0;
        // Kept between the keyboard and what it must not cover.
        float extraGap = 0;
        MoveMode mode = MoveMode::BottomOffset;
        // Lift by the keyboard's whole height, rather than just enough to uncover the focused field.
        bool liftByKeyboardHeight = false;
        bool useEstimatedHeight = true;
    };

    KeyboardAvoider(ui::Element& root, ui::Element& panel, std::vector<ui::Element*> fields, Options options,
                    const IOnScreenKeyboard& keyboard);
    ~KeyboardAvoider() { Disable(); }
    KeyboardAvoider(const KeyboardAvoider&) = delete;

    void Enable();
    void Disable();
    // Beyond the resting offset, in the panel's units.
    float CurrentShift() const { return shift; }

    // The offset for a keyboard of that height (screen pixels) over a root of that height (panel units). The field's
    // bottom is in panel units, 0 when no field is focused; `appliedShift` is the shift already applied to it.
    static float LiftOffset(float screenHeight, float rootHeight, float keyboardHeight, float baseOffset,
                            float extraGap);
    static float FieldOffset(float screenHeight, float rootHeight, float keyboardHeight, float fieldBottom,
                             float appliedShift, float baseOffset, float extraGap);

    Signal<bool> keyboardVisibilityChanged;

private:
    void Poll();
    void ApplyOffset(float offset);
    void ResetOffset();
    void SetKeyboardVisible(bool visible);

    Handle<ui::Element> root;
    Handle<ui::Element> panel;
    std::vector<Handle<ui::Element>> fields;
    Options options;
    const IOnScreenKeyboard& keyboard;
    ui::ScheduledItem poll;
    ui::ScheduledItem focusLoss;
    Handle<ui::Element> focusedField;
    bool focused = false;
    bool keyboardVisible = false;
    float shift = 0;
    int focusGeneration = 0;
    Connections connections;
};

} // namespace soma
