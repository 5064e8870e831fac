// The whole program for the profile's tests: it starts at the home screen, can sign an account in through the
// backend's own endpoints, and writes down every screen that is asked for, with its arguments, whether or not this
// program has that screen yet.
#pragma once

#include "backend/backend_endpoints.h"
#include "backend/token_store.h"
#include "engine/io/preferences.h"
#include "engine/ui/label.h"
#include "home/home_view.h"
#include "services/url_opener.h"
#include "tests/support/program/whole_program.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/busy_overlay.h"
#include "ui/navigation_service.h"

#include <gtest/gtest.h>

namespace soma {

class RecordingNavigation final : public INavigationService {
public:
    explicit RecordingNavigation(NavigationService& inner) : inner(inner) {}

    bool CanGoBack() const override { return inner.CanGoBack(); }
    void Open(ScreenKey screen, ScreenArgs args = {}) override {
        opened.emplace_back(std::string(screen.Name()), args);
        inner.Open(screen, std::move(args));
    }
    void OpenByName(std::string_view name, ScreenArgs args = {}) override { inner.OpenByName(name, std::move(args)); }
    void OpenAsRoot(ScreenKey screen, ScreenArgs args = {}) override {
        opened.emplace_back(std::string(screen.Name()), args);
        inner.OpenAsRoot(screen, std::move(args));
    }
    void GoBack() override { inner.GoBack(); }
    using INavigationService::Open;

    // Over every run of the program.
    inline static std::vector<std::pair<std::string, ScreenArgs>> opened;

private:
    NavigationService& inner;
};

// Pages would open in the user's browser; here they are only written down.
class RecordingUrlOpener final : public IUrlOpener {
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }

    inline static std::vector<std::string> opened;
};

class ProfileProgram : public testing::Test, public WholeProgram {
public:
    explicit ProfileProgram(std::function<void(Container&)> install = {})
        : WholeProgram({.install = [install](Container& container) {
              container.Bind<RecordingNavigation>().As<INavigationService>();
              container.Bind<RecordingUrlOpener>().As<IUrlOpener>();
              // The home screen's walkthrough of a first start is another test's subject.
              container.Get<Preferences>().SetInt(HomeView::kWalkthroughDonePreference, 1);
              if (install)
                  install(container);
          }}) {
        RecordingNavigation::opened.clear();
        RecordingUrlOpener::opened.clear();
        StartAtHome();
    }

    void StartAtHome() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        WaitForBusyOverlay();
    }
    // Until the busy overlay has gone, and faded.
    void WaitForBusyOverlay() {
        Frames().RunUntil([&] {
            const auto& busy = Get<BusyOverlay>();
            return busy.RequestCount() == 0 && !busy.IsHidingLater();
        });
        Frames().RunFor(0.5s);
    }
    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    template <class View>
    View& TopView() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<View&>(navigation.At(navigation.Depth() - 1).View());
    }
    // The name of the latest screen asked for.
    std::string LastOpened() const {
        return RecordingNavigation::opened.empty() ? std::string() : RecordingNavigation::opened.back().first;
    }
    std::string Text(std::string_view name) { return dynamic_cast<ui::Label&>(*Ui().Find(name)).Text(); }

    // Registers an account and signs it in, as the account screens would.
    void SignIn(std::string name, std::string email) {
        IBackendEndpoints& endpoints = Get<IBackendEndpoints>();
        AccountRegistrationRequest registration{name, email, "correct horse"};
        ASSERT_TRUE(Await(endpoints.PostRegistrationAsync(registration)).IsSuccess());
        registration.code = LastCode(email);
        ASSERT_TRUE(Await(endpoints.PostRegistrationAsync(registration)).IsSuccess());
        const auto tokens = Await(endpoints.EmailSignInAsync({email, "correct horse"}));
        ASSERT_TRUE(tokens.IsSuccess()) << tokens.error;
        Get<IAuthTokenProvider>().SetTokens(*tokens.value);
    }
};

} // namespace soma
