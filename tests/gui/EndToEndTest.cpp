/*
 * Runs the built installer as a separate process and works its window with xdotool clicks and key
 * presses, inside a sandboxed home. The tests check a single running instance, the files, settings
 * and registry values a clicked installation leaves, command-line choices and the log, and the
 * abort question. installByClicking does one full clicked installation; the window search and
 * answering helpers come from the test support code.
 */
#include <gtest/gtest.h>

#include "install/RegistryRecords.h"
#include "platform/Registry.h"
#include "tests/support/PayloadCheck.h"
#include "tests/support/Processes.h"
#include "tests/support/Sandbox.h"

// These tests start the real installer as its own process on the test display and drive it
// with xdotool, as a user would.
namespace
{
    using juce::File;
    using juce::String;

    // Every command gets a 10-second limit, and only its trimmed output is returned.
    String run (const juce::StringArray& command)
    {
        return runProcess (command, 10000).output.trim();
    }

    // The pause between moving and clicking gives the pointer time to arrive before the button
    // press.
    void clickAt (const String& windowId, int x, int y)
    {
        run ({ "xdotool", "mousemove", "--window", windowId, String (x), String (y) });
        juce::Thread::sleep (200);
        run ({ "xdotool", "click", "1" });
    }

    const String windowTitle { "Sorna demo - Installer" };

    // The content of the window starts below its 1-pixel border and 25-pixel title bar.
    constexpr int contentX = 1, contentY = 26;

    // Starts the installer with this command line, presses "Accept and install" with the mouse
    // and closes the completion box with Return: the installer's exit code, or -1 (and a
    // failure) where a window never came.
    int installByClicking (const juce::StringArray& command)
    {
        StartedProgram installer;
        // The window is only waited for if the process started; the window text comes back empty
        // otherwise.
        const auto window = installer.process.start (command, 0) ? waitForWindow (windowTitle, 15000) : String();
        EXPECT_TRUE (window.isNotEmpty()) << "no installer window";

        if (window.isEmpty())
            return -1;

        // The pause lets the window finish laying out. The click lands at the button's centre: 310
        // + 158 = 468 and 623 + 17 = 640 within the content, so (469, 666) once the 1- and
        // 26-pixel offsets are added.
        juce::Thread::sleep (500);

        // "Accept and install" at (310, 623, 317, 35) on the screen.
        clickAt (window, contentX + 310 + 158, contentY + 623 + 17);

        // The whole installation has up to two minutes to bring up the completion box.
        const auto report = waitForWindow ("Installation Complete", 120000);
        EXPECT_TRUE (report.isNotEmpty()) << "no completion box";
        return report.isEmpty() ? -1 : answerAndWait (installer.process, report, "Return");
    }
}

TEST (EndToEnd, ASecondInstanceShowsNothingLeavesTheFirstAloneAndEndsWithItsOwnExitCode)
{
    Sandbox sandbox;
    // Working from the sandbox's home means any relative path the installer makes lands inside the
    // sandbox, where the checks below can see it.
    sandbox.home().setAsCurrentWorkingDirectory();

    StartedProgram first;
    ASSERT_TRUE (first.process.start (String (SORNA_INSTALLER_PATH), 0));
    const auto firstWindow = waitForWindow (windowTitle, 15000);
    ASSERT_TRUE (firstWindow.isNotEmpty());

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (String (SORNA_INSTALLER_PATH), 0));
    EXPECT_TRUE (second.waitForProcessToFinish (10000));
    // A second instance ends on its own with exit code 4, and only the first one's window exists.
    EXPECT_EQ (second.getExitCode(), 4u);
    EXPECT_EQ (findWindows (windowTitle).size(), 1);
    EXPECT_TRUE (first.process.isRunning());

    // Unattended, too: it installs nothing while the first runs.
    EXPECT_EQ (runProcess ({ SORNA_INSTALLER_PATH, "/VERYSILENT" }, 10000).exitCode, 4);
    // The unattended run installed nothing: no maker folder appeared under Documents.
    EXPECT_FALSE (sandbox.documents().getChildFile ("Kestrune").exists());
    EXPECT_TRUE (first.process.isRunning());
}

TEST (EndToEnd, AcceptAndInstallInstallsEverythingAndTheCompletionBoxEndsTheInstaller)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();

    // Remembered choices steer the installation into the sandbox.
    const auto programs = sandbox.home().getChildFile ("Programs/Sorna");
    const auto plugins = sandbox.home().getChildFile ("VstPlugins");
    const auto settings = sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml");
    settings.getParentDirectory().createDirectory();
    // The remembered settings point the programs and plug-in folders into the sandbox; the unknown
    // "Keep" attribute checks that saving the settings keeps attributes it does not know.
    settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SornaProperties InstallDir=\""
                              + programs.getFullPathName() + "/\" PluginInstallDir=\"" + plugins.getFullPathName()
                              + "/\" FormatA=\"vst64\" Keep=\"me\"/>\n");

    EXPECT_EQ (installByClicking ({ SORNA_INSTALLER_PATH }), 0) << "Return did not close the completion box";

    PayloadCheck payload;
    const auto content = sandbox.documents().getChildFile ("Kestrune/Sorna");
   #if SORNA_DEMO_PAYLOAD
    // The count of 275 presets holds only for the demo payload, so it is checked only in that
    // build.
    EXPECT_EQ (content.getChildFile ("presets").getNumberOfChildFiles (File::findFiles), 275);
   #endif
    EXPECT_EQ (payload.differencesBelow ("data/presets/", content.getChildFile ("presets")), juce::StringArray());
    EXPECT_EQ (payload.differencesBelow ("data/mesh/", content.getChildFile ("mesh")), juce::StringArray());
    EXPECT_EQ (payload.differencesBelow ("data/tutorials/", content.getChildFile ("tutorials")), juce::StringArray());
    EXPECT_TRUE (payload.matches (plugins.getChildFile ("Sorna64.dll"), "Sorna64.dll"));
    EXPECT_TRUE (payload.matches (programs.getChildFile ("Sorna.exe"), "Sorna.exe"));
    EXPECT_TRUE (payload.matches (programs.getChildFile ("ipp_srn64.dll"), "ipp_srn64.dll"));
    EXPECT_TRUE (payload.matches (programs.getChildFile ("Uninstall.exe"), "Uninstall.exe"));
    // The VST3 row's fixed folder is the program files folder's, never a Windows text taken as
    // a folder in the working folder.
    EXPECT_TRUE (payload.matches (sandbox.home().getChildFile (".local/opt/Common Files/VST3/Sorna.vst3"), "Sorna.vst3"));
    // Nothing starting with "C:" may appear in the working folder, which a Windows VST3 text taken
    // as a relative path would create.
    EXPECT_EQ (sandbox.home().findChildFiles (File::findFilesAndDirectories, false, "C:*"), juce::Array<File>());
    EXPECT_TRUE (sandbox.desktop().getChildFile ("Sorna.lnk").existsAsFile());
    // The installer's temporary files starting with "Sorna" are gone from the temp folder once it
    // ends.
    EXPECT_EQ (sandbox.temp().findChildFiles (File::findFilesAndDirectories, false, "Sorna*"), juce::Array<File>());

    auto xml = juce::parseXML (settings);
    ASSERT_NE (xml, nullptr);
    // The installed version is written as Product::versionString() gives it, with one decimal
    // place.
    EXPECT_EQ (xml->getStringAttribute ("InstalledVersion"), "1.8");
    EXPECT_EQ (xml->getStringAttribute ("InstallDir"), programs.getFullPathName() + "/");
    EXPECT_EQ (xml->getStringAttribute ("FormatA"), "vst64");
    EXPECT_EQ (xml->getStringAttribute ("Keep"), "me");

    // The uninstall record's location matches the programs folder, and the preset file type is
    // registered for the current user.
    EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "InstallLocation"), programs.getFullPathName() + "/");
    EXPECT_EQ (Registry::getValue ("HKEY_CURRENT_USER\\Software\\Classes\\SornaPreset\\"), "Sorna Preset");
}

TEST (EndToEnd, TheCommandLinesChoicesFillInTheScreenAndItsLogFollowsTheInstallation)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();
    const auto programs = sandbox.home().getChildFile ("Given Programs");
    const auto plugins = sandbox.home().getChildFile ("Given VST");
    const auto log = sandbox.home().getChildFile ("install.log");

    // The quoted /DIR keeps the space in "Given Programs"; /PLUGIN fills row 1 only, and
    // /NOSHORTCUT turns the desktop shortcut off.
    EXPECT_EQ (installByClicking ({ SORNA_INSTALLER_PATH, "/DIR=" + programs.getFullPathName().quoted(),
                                    "/PLUGIN=vst64," + plugins.getFullPathName(), "/NOSHORTCUT",
                                    "/LOG=" + log.getFullPathName() }), 0);

    PayloadCheck payload;
    EXPECT_TRUE (payload.matches (programs.getChildFile ("Sorna.exe"), "Sorna.exe"));
    EXPECT_TRUE (payload.matches (plugins.getChildFile ("Sorna64.dll"), "Sorna64.dll"));
    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists());

    // The screen's rows were the given one and two left empty.
    const auto logged = log.loadFileAsString();
    // Row 1 takes the given vst64 folder, row 2 shows the same format with no folder, and row 3 is
    // the VST3 32-bit row with none.
    EXPECT_TRUE (logged.contains ("\nInstalling:\n    Programs folder: " + programs.getFullPathName() + "\n"
                                  "    Plug-in folder 1 (vst64): " + plugins.getFullPathName() + "\n"
                                  "    Plug-in folder 2 (vst64): none\n    Plug-in folder 3 (vst3_32): none\n"
                                  "    Desktop shortcut: no\n")) << logged;
    EXPECT_TRUE (logged.endsWith ("\nReport: Installation Complete\nThank you for installing Sorna!\nExit code: 0 (installed)\n")) << logged;
}

TEST (EndToEnd, TheWindowsCloseButtonAsksAndAbortEndsTheInstallerWithoutInstalling)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();

    StartedProgram installer;
    ASSERT_TRUE (installer.process.start (String (SORNA_INSTALLER_PATH), 0));
    const auto window = waitForWindow (windowTitle, 15000);
    ASSERT_TRUE (window.isNotEmpty());
    // The close button is clicked at (782, 13), which lies inside the rightmost 35 pixels of an
    // 800-pixel title bar, about halfway down its 25-pixel height.
    juce::Thread::sleep (500);

    // The close button is the rightmost 35 x 25 of the title bar; Escape answers "Cancel".
    clickAt (window, 800 - 18, 13);
    auto question = waitForWindow ("Abort installation", 10000);
    ASSERT_TRUE (question.isNotEmpty());
    EXPECT_TRUE (answerWhileShown ("Abort installation", "Escape"));
    juce::Thread::sleep (500);
    // After Escape the installer keeps running, so cancelling the question does not end it.
    EXPECT_TRUE (installer.process.isRunning());

    // Return answers "Abort": the installer ends and nothing was installed.
    clickAt (window, 800 - 18, 13);
    question = waitForWindow ("Abort installation", 10000);
    ASSERT_TRUE (question.isNotEmpty());
    // Aborting ends the installer with exit code 3.
    EXPECT_EQ (answerAndWait (installer.process, question, "Return"), 3) << "Return did not abort the installer";
    EXPECT_FALSE (sandbox.documents().getChildFile ("Kestrune").exists());
    // An aborted run leaves neither content folders nor a settings file behind.
    EXPECT_FALSE (sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml").exists());
}
