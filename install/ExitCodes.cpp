/*
 * Turns an exit code into the short phrase written after it on the log's last line, with one table
 * for the installer and one for the uninstaller, because codes 0 and 1 mean different things to
 * each. A code that a table does not list gives an empty string.
 */
#include "install/ExitCodes.h"

juce::String ExitCodes::installerMeaning (int code)
{
    switch (code)
    {
        case installed:                 return "installed";
        case installedWithFailures:     return "installed, with failures";
        case folderNotCreated:          return "not started: a folder could not be created";
        case cancelled:                 return "cancelled";
        case anotherInstallerRunning:   return "another installer is running";
        case badCommandLine:            return "bad command line";
        default:                        return {};
    }
}

juce::String ExitCodes::uninstallerMeaning (int code)
{
    switch (code)
    {
        case removed:           return "removed";
        case notAllRemoved:     return "not everything was removed, or the removal was cancelled";
        case badCommandLine:    return "bad command line";
        default:                return {};
    }
}
