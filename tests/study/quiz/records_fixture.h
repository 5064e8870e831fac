// A records store over a preferences file of a temporary folder, on a clock driven by hand.
#pragma once

#include "engine/core/main_loop.h"
#include "engine/core/random.h"
#include "engine/io/preferences.h"
#include "services/log/log_service.h"
#include "study/quiz/quiz_config_manager.h"
#include "tests/support/folders.h"

#include <gtest/gtest.h>

namespace soma {

// Keeps the lines, so tests can count warnings.
class RecordingLog final : public ILogService {
public:
    void Log(LogLevel level, std::string_view message, std::source_location) override {
        lines.emplace_back(level, std::string(message));
    }
    int Count(LogLevel level) const {
        return static_cast<int>(std::ranges::count(lines, level, &std::pair<LogLevel, std::string>::first));
    }

    std::vector<std::pair<LogLevel, std::string>> lines;
};

struct RecordsFixture : testing::Test {
    RecordsFixture() { random.Seed(7); }

    // As a new start of the program finds it: the preferences read again from their file.
    QuizRecordsStore& Reopen() {
        manager.reset();
        store.reset();
        preferences.reset();
        preferences.emplace(folder / "prefs.json");
        store.emplace(*preferences, loop, log);
        manager.emplace(*store, loop, random);
        return *store;
    }

    TemporaryFolder folder;
    ManualClock clock;
    MainLoop loop{clock};
    Random random;
    RecordingLog log;
    std::optional<Preferences> preferences{std::in_place, folder / "prefs.json"};
    std::optional<QuizRecordsStore> store{std::in_place, *preferences, loop, log};
    std::optional<QuizConfigManager> manager{std::in_place, *store, loop, random};
};

} // namespace soma
