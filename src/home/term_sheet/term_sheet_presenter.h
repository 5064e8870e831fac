// The term sheet: an entry of the library that has no content yet, with its back button. Main thread only.
#pragma once

#include "home/term_sheet/term_sheet_args.h"
#include "home/term_sheet/term_sheet_view.h"
#include "ui/screen_presenter.h"

namespace soma {

class TermSheetPresenter final : public ScreenPresenterOf<TermSheetArgs> {
public:
    TermSheetPresenter(TermSheetView& view, INavigationService& navigation, ILogService& log);

    void OnNavigatedTo(const TermSheetArgs& args) override;
    void OnNavigatedFrom() override;

protected:
    void OnDispose() override { back = {}; }

private:
    TermSheetView& view;
    Connection back;
};

} // namespace soma
