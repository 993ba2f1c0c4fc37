#include "app/AppClass.h"
#include "app/InstallerWindow.h"
#include "app/WindowPlacement.h"
#include "install/ExitCodes.h"
#include "install/InstallSession.h"
#include "install/StartingChoices.h"
#include "look/InstallerLookAndFeel.h"
#include "product/Product.h"
#include "ui/InstallerComponent.h"
#include "ui/InstallThread.h"

AppClass::AppClass()
    : runningLock (getApplicationName())
{
}

AppClass::~AppClass() = default;

const juce::String AppClass::getApplicationName()
{
    return juce::String (Product::name) + " Demo" + " Installer";
}

const juce::String AppClass::getApplicationVersion()
{
    return Product::versionString();
}

// JUCE's own single-instance rule would hand the command line to the running installer and end
// with success; runningLock ends a second installer with an exit code of its own instead, and
// leaves the first alone.
bool AppClass::moreThanOneInstanceAllowed()
{
    return true;
}

void AppClass::initialise (const juce::String&)
{
    // On Windows the system has split and unquoted the arguments already; unquote() then leaves
    // them as they are, but for quotes written into a value, which it takes off as on Linux.
    const auto arguments = getCommandLineParameterArray();
    const auto commandLine = CommandLine::parseInstaller (arguments);
    const auto refused = refusal (commandLine, arguments);

    if (refused >= 0)
    {
        setApplicationReturnValue (refused);
        quit();
        return;
    }

    // Before anything is shown: the window, its boxes and its progress window, alike.
    ScreenFit::fitToMainDisplay (InstallerWindow::startWidth, InstallerWindow::startHeight);

    if (commandLine.mode == CommandLine::Installer::Mode::window)
    {
        openWindow (commandLine);
        return;
    }

    const auto exitCode = installUnattended (commandLine);
    log.writeExitCode (exitCode, ExitCodes::installerMeaning (exitCode));
    setApplicationReturnValue (exitCode);
    quit();
}

int AppClass::refusal (const CommandLine::Installer& commandLine, const juce::StringArray& arguments)
{
    const auto header = [&] { log.writeHeader ("installer", CommandLine::asGiven (arguments), commandLine.describe()); };
    juce::String whyNot;

    if (! runningLock.enter (0))
    {
        // The running installer may be writing to the same log: it is written to if it opens.
        if (commandLine.log != juce::File() && log.open (commandLine.log, whyNot))
        {
            header();
            log.write ("Another installer is running.");
            log.writeExitCode (ExitCodes::anotherInstallerRunning, ExitCodes::installerMeaning (ExitCodes::anotherInstallerRunning));
        }

        return ExitCodes::anotherInstallerRunning;
    }

    if (commandLine.log != juce::File() && ! log.open (commandLine.log, whyNot))
    {
        RunLog::writeToErrorStream ("The log file " + commandLine.log.getFullPathName() + " cannot be used: " + whyNot + "\n");
        return ExitCodes::badCommandLine;
    }

    header();

    if (commandLine.understood())
        return -1;

    if (log.isOpen())
        log.write ("Bad command line: " + commandLine.error);
    else
        RunLog::writeToErrorStream ("Bad command line: " + commandLine.error + "\n");

    log.writeExitCode (ExitCodes::badCommandLine, ExitCodes::installerMeaning (ExitCodes::badCommandLine));
    return ExitCodes::badCommandLine;
}

void AppClass::openWindow (const CommandLine::Installer& commandLine)
{
    mainWindow = std::make_unique<InstallerWindow>();
    auto& screen = mainWindow->getScreen();
    screen.setLog (log);

    if (commandLine.givesChoices())
        screen.showChoices (commandLine.applyTo (screen.getInstallOptions()));

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto userArea = display != nullptr ? display->userArea : juce::Rectangle<int> (800, 720);

    mainWindow->setSize (InstallerWindow::startWidth, InstallerWindow::startHeight);
    mainWindow->setTopLeftPosition (centredWindowPosition (userArea, InstallerWindow::startWidth,
                                                           InstallerWindow::startHeight));
    mainWindow->setVisible (true);
}

// The screen's own steps with the choices it would have started with, but for what the command
// line gives; the licence counts as accepted, and nothing waits for an answer.
int AppClass::installUnattended (const CommandLine::Installer& commandLine)
{
    InstallProperties properties;
    properties.loadProperties();
    const auto options = commandLine.applyTo (StartingChoices::read (properties));
    juce::String errorText;

    if (commandLine.mode == CommandLine::Installer::Mode::verySilent)
        return InstallSession::install (options, properties, errorText, InstallSession::unseen(), log).exitCode;

    // The progress window, in the installer's look; no other box is shown.
    InstallerLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    int exitCode = ExitCodes::cancelled;
    {
        InstallThread progressWindow;
        exitCode = InstallSession::install (options, properties, errorText,
                                            [&progressWindow] (const InstallSession::Job& job) { return progressWindow.install (job); },
                                            log).exitCode;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return exitCode;
}

void AppClass::shutdown()
{
    if (mainWindow == nullptr)
        return;

    const auto exitCode = mainWindow->getScreen().getExitCode();
    log.writeExitCode (exitCode, ExitCodes::installerMeaning (exitCode));
    setApplicationReturnValue (exitCode);
}
