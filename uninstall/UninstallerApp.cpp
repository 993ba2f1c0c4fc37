#include "uninstall/UninstallerApp.h"
#include "install/CommandLine.h"
#include "install/ExitCodes.h"
#include "install/RunLog.h"
#include "platform/SelfRemoval.h"
#include "product/Product.h"
#include "uninstall/Uninstallation.h"

const juce::String UninstallerApp::getApplicationName()
{
    return juce::String (Product::name) + " " + Product::versionString() + " Uninstaller";
}

const juce::String UninstallerApp::getApplicationVersion() { return Product::versionString(); }
bool UninstallerApp::moreThanOneInstanceAllowed()           { return true; }

void UninstallerApp::initialise (const juce::String&)
{
    setApplicationReturnValue (work());
    quit();
}

int UninstallerApp::work()
{
    const auto arguments = getCommandLineParameterArray();
    const auto given = SelfRemoval::workArguments (arguments);
    const auto commandLine = CommandLine::parseUninstaller (given);
    RunLog log;
    juce::String whyNot;

    auto writeHeader = [&] { log.writeHeader ("uninstaller", CommandLine::asGiven (given), commandLine.describe()); };
    auto end = [&log] (int exitCode) { log.writeExitCode (exitCode, ExitCodes::uninstallerMeaning (exitCode)); return exitCode; };

    // Refused before anything is handed over or removed; the log, if it can be had, says why.
    if (! commandLine.understood())
    {
        if (commandLine.log != juce::File() && log.open (commandLine.log, whyNot))
        {
            writeHeader();
            log.write ("Bad command line: " + commandLine.error);
        }
        else
        {
            RunLog::writeToErrorStream ("Bad command line: " + commandLine.error + "\n");
        }

        return end (ExitCodes::badCommandLine);
    }

    const auto start = SelfRemoval::begin (arguments);

    if (start.handedOver)
        return start.exitCode;

    // The work is done here (on Windows by the copy): the log is opened where it is done.
    if (commandLine.log != juce::File() && ! log.open (commandLine.log, whyNot))
    {
        RunLog::writeToErrorStream ("The log file " + commandLine.log.getFullPathName() + " cannot be used: " + whyNot + "\n");
        SelfRemoval::finish (ExitCodes::badCommandLine, false, {});
        return ExitCodes::badCommandLine;
    }

    writeHeader();
    return Uninstallation::run (start.uninstaller, commandLine.silent, log);
}

// Nothing to release: the boxes and their look are gone once the work returns.
void UninstallerApp::shutdown()
{
}
