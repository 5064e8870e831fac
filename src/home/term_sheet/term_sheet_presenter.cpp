/*
 * Listens for the view's back request from arrival until departure or disposal, and hands the view
 * the section and key the sheet was opened with.
 */
#include "home/term_sheet/term_sheet_presenter.h"

namespace soma {

TermSheetPresenter::TermSheetPresenter(TermSheetView& view, INavigationService& navigation, ILogService& log)
    : ScreenPresenterOf(navigation, log), view(view) {}

void TermSheetPresenter::OnNavigatedTo(const TermSheetArgs& args) {
    back = view.backRequested.Connect([this] { GoBackOrHome(); });
    view.Show();
    view.SetSelection(args.section, args.key);
}

void TermSheetPresenter::OnNavigatedFrom() {
    view.Hide();
    back = {};
}

} // namespace soma
