// The viewer in the whole program, for as long as it has none: a plain page that writes down what it was opened with.
// A test's program adds it to its registry through StandInScreens::Options.
#pragma once

#include "tests/support/program/whole_program.h"
#include "ui/screen_presenter.h"
#include "ui/screen_view.h"

namespace soma {

class ViewerView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};

template <class View>
class StandInPresenter final : public ScreenPresenter {
public:
    StandInPresenter(View& view, INavigationService& navigation, ILogService& log)
        : ScreenPresenter(navigation, log), view(view) {}
    void OnNavigatedTo(const ScreenArgs& args) override {
        opened.push_back(args);
        view.Show();
    }
    void OnNavigatedFrom() override { view.Hide(); }

    // Each opening's arguments, in order, over all instances.
    inline static std::vector<ScreenArgs> opened;
    View& view;
};

// Construct it before the program, whose options it gives.
struct StandInScreens {
    StandInScreens();

    // The program's own registry with the stand-in, while `withViewer` is set.
    WholeProgramOptions Options() const;

    inline static bool withViewer = true;
    TemporaryFolder resources;
};

} // namespace soma
