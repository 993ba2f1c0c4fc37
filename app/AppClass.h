#pragma once

#include "install/CommandLine.h"
#include "install/RunLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InstallerWindow;

// The application object: names the installer, lets one installer run at a time, reads the
// command line, and either opens the one main window or installs unattended. Its exit status
// is one of ExitCodes.
class AppClass : public juce::JUCEApplication
{
public:
    AppClass();
    ~AppClass() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

private:
    // Before anything is installed: the exit code when the run must end here, else -1.
    int refusal (const CommandLine::Installer& commandLine, const juce::StringArray& arguments);
    void openWindow (const CommandLine::Installer& commandLine);
    int installUnattended (const CommandLine::Installer& commandLine);

    // Held while the installer runs: a second one that cannot take it ends at once.
    juce::InterProcessLock runningLock;
    RunLog log;
    std::unique_ptr<InstallerWindow> mainWindow;
};
