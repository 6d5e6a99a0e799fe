#pragma once
// The installer without a window, for administrators and scripts: the same lookup, download, setup
// run, records and usage events as a press of the install button, with the progress on standard
// output and the outcome as the exit code.
#include "app/CommandLine.h"

namespace Velmora {

// Returns the exit code (ExitCode). Ctrl+C or a request to close (SIGINT, SIGTERM) stops the
// download, leaves a running setup to finish, records nothing and reports the user's abort.
int RunSilentInstall(const InstallerOptions& options);

}  // namespace Velmora
