// The busy overlay: a spinner of two rings, and one loading hint at a time, taken in a shuffled order that never
// starts a pass with the hint that ended the last. A hint stays 14 s and fades out for 0.4 s before the next. Its
// timing is real time, whatever the time scale.
#pragma once

#include "engine/core/random.h"
#include "services/settings/user_settings.h"
#include "ui/screen_view.h"
#include "ui/theme_service.h"

namespace soma {

namespace ui {
class Label;
} // namespace ui

class RandomEntryWidget final : public ScreenView {
public:
    static constexpr Seconds kHintDuration{14};
    static constexpr Seconds kHintFade{0.4};
    static constexpr float kRingOneSpeed = 220;  // Degrees a second.
    static constexpr float kRingTwoSpeed = -140; // Degrees a second.
    static constexpr std::string_view kHiddenHintClass = "busy-hint-hidden";
    static constexpr std::size_t kHintCount = 30;

    RandomEntryWidget(ViewContext context, Random& random, IUserSettings* settings, ThemeService* theme);
    ~RandomEntryWidget() override;

    // Starts the appear animation, the hints and the spinner.
    void Show() override;
    // Stops them and hides.
    void Hide() override;
    void Destroy() override;

    // The hint keys in their order: "hint.1" to "hint.30".
    static const std::array<std::string, kHintCount>& HintKeys();
    const std::vector<std::string>& Pool() const { return pool; }
    const std::optional<std::string>& LastShown() const { return lastShown; }
    float RingOneAngle() const { return ringOneAngle; }
    float RingTwoAngle() const { return ringTwoAngle; }

    void BuildHints();
    void Reshuffle(bool avoidRepeat);
    void EnsurePool();
    void ShowNextHint();

private:
    void Stop();
    void ApplyTheme();
    void StartAppear();
    void OnLanguageChanged();
    Task<> HintRotationAsync(CancellationToken token);
    Task<> SpinnerRotationAsync(CancellationToken token);

    Random& random;
    IUserSettings* settings;
    ThemeService* theme;
    std::vector<std::string> hints;
    bool hintsBuilt = false;
    std::vector<std::string> pool;
    std::size_t nextIndex = 0;
    std::optional<std::string> lastShown;
    float ringOneAngle = 0;
    float ringTwoAngle = 0;
    int appearGeneration = 0;
    CancellationSource running;
    Task<> rotation;
    Task<> spinner;
    Connection languageFollowing;
};

} // namespace soma
