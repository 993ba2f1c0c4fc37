#include <gtest/gtest.h>

#include "tests/support/PayloadCheck.h"
#include "tests/support/Processes.h"
#include "tests/support/Sandbox.h"
#include "tests/support/VirtualDisplay.h"

// The real installer on a display too small for its window, driven with xdotool: the window is
// shown smaller to fit, and stays wholly in the work area however many rows "+" adds.
namespace
{
    using juce::String;

    const String windowTitle { "Sorna demo - Installer" };

    // Places in the 800 x 720 window, frame included (a 1-pixel border, a 25-pixel title bar):
    // the centre of "+" beside the third row, and of "Accept and install", counted from the
    // window's bottom, which stays where it is whether the window grows or not.
    constexpr int plusX = 1 + 89 + 17, plusY = 26 + 170 + 12;
    constexpr int installX = 1 + 310 + 158, installFromBottom = 720 - (26 + 623 + 17);
}

TEST (SmallDisplay, SixAddedRowsKeepTheWholeWindowInTheWorkAreaAndTheLastRowAndInstallReachable)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();
    const auto ninth = sandbox.folder ("Ninth row");

    // A bare display has no panels: its work area is all of it.
    const juce::Rectangle<int> workArea (0, 0, 1280, 650);
    VirtualDisplay display (workArea.getWidth(), workArea.getHeight());
    ASSERT_TRUE (display.isRunning());

    StartedProgram installer;
    ASSERT_TRUE (installer.process.start (String (SORNA_INSTALLER_PATH), 0));
    const auto window = waitForWindow (windowTitle, 15000);
    ASSERT_TRUE (window.isNotEmpty());
    juce::Thread::sleep (500);

    const auto start = windowGeometry (window);
    ASSERT_TRUE (workArea.contains (start)) << start.toString();
    const auto scale = start.getWidth() / 800.0;
    ASSERT_LT (scale, 0.95);
    const auto at = [scale] (int units) { return juce::roundToInt (units * scale); };

    // "+" once with the mouse, which leaves the keyboard focus on it; then Return five times.
    clickInWindow (window, at (plusX), at (plusY));
    for (int press = 0; press < 5; ++press)
        pressKey (window, "Return");

    juce::Thread::sleep (500);
    const auto grown = windowGeometry (window);
    EXPECT_TRUE (workArea.contains (grown)) << grown.toString();

    // The ninth row, next in turn after "+", takes a folder; then "Accept and install" where
    // the window shows it.
    pressKey (window, "Tab");
    typeText (window, ninth.getFullPathName());
    clickInWindow (window, at (installX), grown.getHeight() - at (installFromBottom));

    const auto report = waitForWindow ("Installation Complete", 120000);
    ASSERT_TRUE (report.isNotEmpty());
    EXPECT_TRUE (workArea.contains (windowGeometry (report)));
    EXPECT_NE (answerAndWait (installer.process, report, "Return"), -1) << "Return did not close the completion box";

    PayloadCheck payload;
    EXPECT_TRUE (payload.matches (ninth.getChildFile ("Sorna.dll"), "Sorna.dll"));
    EXPECT_TRUE (payload.matches (sandbox.home().getChildFile (".local/opt/Kestrune/Sorna/Sorna.exe"), "Sorna.exe"));
    const auto saved = juce::parseXML (sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("PluginInstallDir9"), ninth.getFullPathName() + "/");
}
