// The update prompt's view: what the update brings, a progress bar for the download, an error line, and the update
// and later buttons. It raises the two buttons; its presenter decides. Main thread only; the screen's handle owns it.
#pragma once

#include "ui/screen_view.h"

namespace soma {

class UpdatePromptView final : public ScreenView {
public:
    static constexpr std::string_view kUpdateName = "update-start";
    static constexpr std::string_view kLaterName = "update-later";
    static constexpr std::string_view kFillName = "update-fill";
    static constexpr std::string_view kProgressName = "update-progress";
    static constexpr std::string_view kErrorName = "update-error";
    static constexpr std::string_view kErrorClass = "update-error-shown";

    explicit UpdatePromptView(ViewContext context);
    ~UpdatePromptView() override;
    void Destroy() override;

    // Clamped to 0 … 1; the bar shows once a download has begun.
    void SetProgress(float value);
    // An empty text hides the line.
    void ShowError(std::string_view text);
    // While a download runs the update button waits.
    void SetDownloading(bool downloading);

    float Progress() const { return progress; }

    Signal<> updateRequested;
    Signal<> laterRequested;

private:
    float progress = 0;
    Connections connections;
};

} // namespace soma
