/*
 * Checks InstallSession::install across two attempts that share options, properties, errorText and
 * one RunLog. The first attempt runs the job through a runner that gives it a RecordingProgress
 * stopping at point 2, after a file blocks the content folder; it must come back cancelled with
 * exit code 3. The second attempt uses InstallSession::unseen() and must finish with exit code 0
 * and the completion title and message. The log file is opened once and collects both attempts,
 * each with its own step lines.
 */
#include <gtest/gtest.h>

#include "install/InstallSession.h"
#include "install/InstallProperties.h"
#include "install/RunLog.h"
#include "targets/PluginFormat.h"
#include "tests/support/JobFixture.h"
#include "tests/support/Sandbox.h"

using juce::File;
using juce::String;

// The steps after "Accept and install" as the screen and an unattended run share them.
TEST (InstallSession, ACancelledAttemptLogsItsStepsAndLeavesItsFailuresOutOfTheNextReport)
{
    Sandbox sandbox;
    const auto programs = sandbox.home().getChildFile ("Programs");
    const auto plugins = sandbox.home().getChildFile ("Plugins");
    const auto logFile = sandbox.home().getChildFile ("install.log");

    InstallOptions options;
    options.standaloneFolder = programs.getFullPathName();
    options.pluginRows.add ({ plugins.getFullPathName(), vst32 });
    options.createDesktopShortcut = false;

    InstallProperties properties (sandbox.appData());
    properties.loadProperties();
    RunLog log;
    String whyNot;
    ASSERT_TRUE (log.open (logFile, whyNot)) << whyNot;
    String errorText;

    // A file where the content folder goes fails a step; the job is then stopped at its next
    // stop point, and the programs folder that the checks created goes again.
    const auto blocker = sandbox.documents().getChildFile ("Kestrune");
    // A plain file named Kestrune in documents makes creating the content subfolder fail.
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));
    RecordingProgress stopping;
    stopping.stopAtPoint = 2;

    // The runner chooses how the job is run; this one runs it with the stopping progress.
    auto outcome = InstallSession::install (options, properties, errorText,
                                            [&stopping] (const InstallSession::Job& job) { return job (stopping); }, log);
    EXPECT_EQ (outcome.kind, InstallSession::Outcome::Kind::cancelled);
    EXPECT_EQ (outcome.exitCode, 3);
    EXPECT_TRUE (errorText.startsWith ("Failed to create subfolder in documents directory: ")) << errorText;
    // On cancel the programs folder is removed, while the plug-in folder stays.
    EXPECT_FALSE (programs.exists());
    EXPECT_TRUE (plugins.isDirectory());

    const auto firstLog = logFile.loadFileAsString();
    EXPECT_TRUE (firstLog.startsWith ("Installing:\n    Programs folder: " + programs.getFullPathName() + "\n"
                                      "    Plug-in folder 1 (vst32): " + plugins.getFullPathName() + "\n"
                                      "    Desktop shortcut: no\n")) << firstLog;
    // Each step is logged as Done or Failed; a failure is followed by the indented error text
    // without its trailing whitespace, and a cancel ends with its own line.
    EXPECT_TRUE (firstLog.endsWith ("Done: Decompressing temporary files...\n"
                                    "Failed: Creating content directory\n    " + errorText.trimEnd() + "\n"
                                    "Cancelled: the installation stopped before its end.\n")) << firstLog;

    // The next attempt's report is its own.
    ASSERT_TRUE (blocker.deleteFile());
    // errorText is not cleared here, so its empty value afterwards shows that install starts each
    // attempt's report afresh.
    outcome = InstallSession::install (options, properties, errorText, InstallSession::unseen(), log);
    EXPECT_EQ (outcome.kind, InstallSession::Outcome::Kind::finished);
    EXPECT_EQ (outcome.exitCode, 0);
    EXPECT_EQ (outcome.title, "Installation Complete");
    EXPECT_EQ (outcome.message, "Thank you for installing Sorna!\n");
    EXPECT_EQ (errorText, "");
    EXPECT_TRUE (logFile.loadFileAsString().endsWith ("Done: Cleaning up files...\nReport: Installation Complete\nThank you for installing Sorna!\n"));
}
