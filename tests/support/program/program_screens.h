// The screens of a test's program: the program's own, with resources of the test looked in first, and with or without
// the viewer, so that a test can see what a screen does when there is none to open.
#pragma once

#include "tests/support/program/whole_program.h"

namespace soma {

// Construct it before the program, whose options it gives.
struct ProgramScreens {
    ProgramScreens();

    // The program's own registry, less the viewer while `withViewer` is unset.
    WholeProgramOptions Options() const;

    inline static bool withViewer = true;
    TemporaryFolder resources;
};

} // namespace soma
