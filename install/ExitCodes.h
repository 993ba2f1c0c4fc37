#pragma once

#include <juce_core/juce_core.h>

// How the installer and the uninstaller end, for whoever started them: the same numbers on
// every platform, whether a window was shown or not.
namespace ExitCodes
{
    // The installer.
    constexpr int installed = 0;                // with no failure
    constexpr int installedWithFailures = 1;    // the report lists them
    constexpr int folderNotCreated = 2;         // not started: a chosen folder could not be created
    constexpr int cancelled = 3;
    constexpr int anotherInstallerRunning = 4;
    constexpr int badCommandLine = 5;           // nothing was changed; the log or the error stream says why

    // The uninstaller; a bad command line ends it with badCommandLine too.
    constexpr int removed = 0;                  // everything that should go is gone
    constexpr int notAllRemoved = 1;            // something stayed, or the removal was cancelled

    // What the code means, for the last line of the log.
    juce::String installerMeaning (int code);
    juce::String uninstallerMeaning (int code);
}
