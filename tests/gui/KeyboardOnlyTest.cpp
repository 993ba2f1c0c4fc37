#include <gtest/gtest.h>

#include "tests/support/PayloadCheck.h"
#include "tests/support/Processes.h"
#include "tests/support/Sandbox.h"

// The real installer used with the keyboard alone, from the moment its window shows: no click
// is needed first, Tab and Shift+Tab walk the controls, Space and Return press the focused
// button and Esc asks the abort question.
TEST (KeyboardOnly, AnInstallationFromTheFirstMomentToTheCompletionBox)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();

    StartedProgram installer;
    ASSERT_TRUE (installer.process.start (juce::String (SORNA_INSTALLER_PATH), 0));
    const auto window = waitForWindow ("Sorna demo - Installer", 15000);
    ASSERT_TRUE (window.isNotEmpty());
    juce::Thread::sleep (500);

    // Esc asks; in the question, Tab moves from "Abort" to "Cancel", and Return presses that.
    pressKey (window, "Escape");
    const auto question = waitForWindow ("Abort installation", 10000);
    ASSERT_TRUE (question.isNotEmpty());
    pressKey (question, "Tab");
    pressKey (question, "Return");
    for (int i = 0; i < 25 && ! findWindows ("Abort installation").isEmpty(); ++i)
        juce::Thread::sleep (200);
    EXPECT_TRUE (findWindows ("Abort installation").isEmpty());
    // JUCE's own box also pressed "Abort" as Return came up again, and the installer ended soon after.
    juce::Thread::sleep (1000);
    ASSERT_TRUE (installer.process.isRunning()) << "Return on \"Cancel\" ended the installer";

    // The focus is back on "Accept and install", where the window opened with it: three steps
    // back ("Cancel", the licence) reach the shortcut toggle, which Space turns off; three
    // steps on come back, and Space installs.
    for (int i = 0; i < 3; ++i)
        pressKey (window, "shift+Tab");
    pressKey (window, "space");
    for (int i = 0; i < 3; ++i)
        pressKey (window, "Tab");
    pressKey (window, "space");

    const auto report = waitForWindow ("Installation Complete", 120000);
    ASSERT_TRUE (report.isNotEmpty());
    EXPECT_EQ (answerAndWait (installer.process, report, "Return"), 0);

    PayloadCheck payload;
    const auto programs = sandbox.home().getChildFile (".local/opt/Kestrune/Sorna");
    EXPECT_TRUE (payload.matches (programs.getChildFile ("Sorna.exe"), "Sorna.exe"));
    EXPECT_TRUE (payload.matches (sandbox.home().getChildFile (".local/opt/VstPlugins/Sorna.dll"), "Sorna.dll"));
    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists()) << "Space did not turn the shortcut off";
}
