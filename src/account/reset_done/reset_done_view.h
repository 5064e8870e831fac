// The last screen of a password reset: a word that it is done and one button onwards. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "ui/screen_view.h"

namespace soma {

class ResetDoneView final : public ScreenView {
public:
    static constexpr std::string_view kContinueName = "reset-done-continue";

    explicit ResetDoneView(ViewContext context) : ScreenView(std::move(context)) {
        connections += BindClick(kContinueName, [this] { continueRequested.Raise(); });
    }

    Signal<> continueRequested;

private:
    Connections connections;
};

} // namespace soma
