/*
 * Drives the installer screen inside the test process by calling its button handler directly and
 * answering its message boxes with DialogAnswerer. The tests then check the dialogs, quit
 * requests, exit code, and what exists in the sandbox. SetUp builds the screen with a counter in
 * place of the real quit and pumps the start-up messages. Only after that does it clear every row
 * folder and point the standalone folder into the sandbox. Tests that reach the completion box
 * call keepAnswering and read the last dialog.
 */
#include <gtest/gtest.h>

#include "install/RunLog.h"
#include "product/Product.h"
#include "ui/InstallerComponent.h"
#include "tests/support/GuiHelpers.h"
#include "tests/support/PayloadCheck.h"
#include "tests/support/Sandbox.h"

namespace
{
    using juce::File;
    using juce::String;

    struct ScreenInteraction : public ::testing::Test
    {
        // Declared first so it is destroyed last, after the screen and the log.
        Sandbox sandbox;
        RunLog log;     // outlives the screen, which writes to it
        // Held in a unique_ptr so SetUp can build it after the working directory has been set.
        std::unique_ptr<InstallerComponent> screen;
        // Counted by the quitApplication callback: 0 where the screen must stay open, 1 after
        // Abort or the completion box.
        int quitRequests = 0;

        void SetUp() override
        {
            sandbox.home().setAsCurrentWorkingDirectory();
            screen = std::make_unique<InstallerComponent>();
            screen->setSize (798, 693);
            // The test process keeps running, and the counter shows whether a quit was asked for.
            screen->quitApplication = [this] { ++quitRequests; };
            // Must come before the clearing below, or the start-up notifications could put default
            // folders back into the rows.
            pumpMessages();

            // Everything the screen may create stays inside the sandbox.
            for (auto* row : screen->getPluginRows())
                row->folderEditor->clear();
            screen->getStandaloneFolderEditor().setText (sandbox.home().getChildFile ("Programs").getFullPathName());
        }

        // i is not checked against the row count.
        juce::TextEditor& rowFolder (int i) { return *screen->getPluginRows()[i]->folderEditor; }

        // A path that cannot become a folder: a plain file stands in the way of its parent.
        String uncreatable (const String& name)
        {
            // The name becomes a plain file, so nothing can be created below it; the returned path
            // is a would-be folder under that file.
            const auto blocker = sandbox.home().getChildFile (name);
            blocker.replaceWithText ("in the way");
            return blocker.getChildFile ("plugins").getFullPathName();
        }

        // Calls the screen's listener method directly, with no mouse event.
        void press (juce::Button& b) { screen->buttonClicked (&b); }
    };
}

// Cancel on the abort question changes nothing: there is no quit and the typed text stays. Abort
// quits once, and the standalone folder was never created.
TEST_F (ScreenInteraction, AbortQuestionCancelLeavesEverythingAndAbortQuits)
{
    rowFolder (1).setText ("typed by the user");
    {
        // Scoped so this answerer is gone before the second one is made.
        DialogAnswerer answer ("Cancel");
        press (screen->getCancelButton());
        ASSERT_TRUE (answer.answered());
        const auto& d = answer.dialogs().getFirst();
        EXPECT_EQ (d.title, "Abort installation");
        EXPECT_EQ (d.message, "Do you really want to stop installation?");
        EXPECT_EQ (d.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (d.buttons.joinIntoString ("|"), "Abort|Cancel");
    }
    EXPECT_EQ (quitRequests, 0);
    EXPECT_EQ (rowFolder (1).getText(), "typed by the user");

    DialogAnswerer answer ("Abort");
    press (screen->getCancelButton());
    EXPECT_TRUE (answer.answered());
    EXPECT_EQ (quitRequests, 1);
    EXPECT_FALSE (sandbox.home().getChildFile ("Programs").exists());
}

// The expected message is the error that createDirectory itself gives for the same path, plus a
// newline. After that failure, neither row 1's folder nor the standalone folder is created.
TEST_F (ScreenInteraction, FirstRowFailureShowsItsReasonAndStopsTheChecks)
{
    const auto bad = uncreatable ("blocker");
    rowFolder (0).setText (bad);
    rowFolder (1).setText (sandbox.home().getChildFile ("later").getFullPathName());
    const auto reason = File (bad).createDirectory().getErrorMessage();
    ASSERT_TRUE (reason.isNotEmpty());

    DialogAnswerer answer ("OK");
    press (screen->getInstallButton());
    // Lets the queued install work and its dialog run before the checks.
    pumpMessages (300);

    ASSERT_TRUE (answer.answered());
    const auto& d = answer.dialogs().getFirst();
    EXPECT_EQ (d.title, "Couldn't create plugin directory");
    EXPECT_EQ (d.message, reason + "\n");
    EXPECT_EQ (d.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (d.buttons, juce::StringArray ("OK"));
    EXPECT_FALSE (sandbox.home().getChildFile ("later").exists());
    EXPECT_FALSE (sandbox.home().getChildFile ("Programs").exists());
    EXPECT_EQ (quitRequests, 0);
}

// A failure after the first row still leaves row 0's folder created. The message ends with a
// request for a valid folder or none, and the standalone folder is not made.
TEST_F (ScreenInteraction, LaterRowFailureAsksForAValidFolderOrNone)
{
    rowFolder (0).setText (sandbox.home().getChildFile ("first").getFullPathName());
    rowFolder (2).setText (uncreatable ("blocker"));

    DialogAnswerer answer ("OK");
    press (screen->getInstallButton());
    pumpMessages (300);

    ASSERT_TRUE (answer.answered());
    EXPECT_TRUE (answer.dialogs().getFirst().message.endsWith ("\nPlease select a valid directory (or none at all)"));
    EXPECT_TRUE (sandbox.home().getChildFile ("first").isDirectory());
    EXPECT_FALSE (sandbox.home().getChildFile ("Programs").exists());
}

// An empty standalone folder gives a message that begins "Cannot create parent directory" and ends
// with the administrator hint; the screen stays open.
TEST_F (ScreenInteraction, EmptyStandaloneFolderIsRefusedWithTheAdministratorHint)
{
    screen->getStandaloneFolderEditor().clear();

    DialogAnswerer answer ("OK");
    press (screen->getInstallButton());
    pumpMessages (300);

    ASSERT_TRUE (answer.answered());
    EXPECT_EQ (answer.dialogs().getFirst().title, "Could not create standalone install directory");
    EXPECT_EQ (answer.dialogs().getFirst().message, "Cannot create parent directory" + Product::administratorHint());
    EXPECT_EQ (quitRequests, 0);
}

// Cancelling the progress box removes the standalone folder when that run created it, and leaves a
// folder that already held a user's file. damagedAfterJob must then return no entries.
TEST_F (ScreenInteraction, CancelledRunRemovesTheStandaloneFolderItCreatedButNotAnEarlierOne)
{
    const auto programs = sandbox.home().getChildFile ("Programs");
    {
        DialogAnswerer answer ("Cancel");
        press (screen->getInstallButton());
        ASSERT_TRUE (answer.answered());
        EXPECT_EQ (answer.dialogs().getFirst().title, "Installation Progress");
    }
    EXPECT_FALSE (programs.exists());
    EXPECT_EQ (quitRequests, 0);

    // File::create also makes the missing Programs folder, so the second run finds it already
    // there.
    programs.getChildFile ("mine.txt").create();
    {
        DialogAnswerer answer ("Cancel");
        press (screen->getInstallButton());
        ASSERT_TRUE (answer.answered());
    }
    EXPECT_TRUE (programs.getChildFile ("mine.txt").existsAsFile());
    EXPECT_EQ (quitRequests, 0);    EXPECT_EQ (PayloadCheck().damagedAfterJob (screen->getInstallOptions(), sandbox.documents().getChildFile ("Kestrune/Sorna"),
                                               screen->getErrorText()).joinIntoString ("\n"), String());
}

// The last box is the completion box; it quits with exit code 0 and empty error text, and the
// plug-in copied into row 0's folder matches the payload.
TEST_F (ScreenInteraction, FinishedRunShowsTheCompletionBoxThenQuits)
{
    const auto plugins = sandbox.home().getChildFile ("Plugins");
    rowFolder (0).setText (plugins.getFullPathName());

    DialogAnswerer answer ("Ok");
    answer.keepAnswering();
    press (screen->getInstallButton());

    ASSERT_TRUE (answer.answered());
    const auto& d = answer.dialogs().getLast();
    EXPECT_EQ (d.title, "Installation Complete");
    EXPECT_EQ (d.message, "Thank you for installing Sorna!\n");
    EXPECT_EQ (d.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (d.buttons, juce::StringArray ("Ok"));
    EXPECT_EQ (quitRequests, 1);
    EXPECT_EQ (screen->getExitCode(), 0);
    EXPECT_EQ (screen->getErrorText(), "");
    EXPECT_TRUE (PayloadCheck().matches (plugins.getChildFile ("Sorna.dll"), "Sorna.dll"));    EXPECT_EQ (PayloadCheck().damagedAfterJob (screen->getInstallOptions(), sandbox.documents().getChildFile ("Kestrune/Sorna"),
                                               screen->getErrorText()).joinIntoString ("\n"), String());
}

TEST_F (ScreenInteraction, FinishedRunWithErrorsListsThem)
{
    // A folder where the plug-in file should go makes its copy fail.
    const auto plugins = sandbox.folder ("Plugins");
    // A folder named like the plug-in file, with a file inside it, stands where the copy must go.
    plugins.getChildFile ("Sorna.dll").createDirectory();
    plugins.getChildFile ("Sorna.dll/keep").create();
    rowFolder (0).setText (plugins.getFullPathName());
    const auto logFile = sandbox.home().getChildFile ("install.log");
    String whyNot;
    // The log must be open before setLog; whyNot carries the reason into the assertion message.
    ASSERT_TRUE (log.open (logFile, whyNot)) << whyNot;
    screen->setLog (log);

    DialogAnswerer answer ("Ok");
    answer.keepAnswering();
    press (screen->getInstallButton());

    ASSERT_TRUE (answer.answered());
    const auto& d = answer.dialogs().getLast();
    EXPECT_EQ (d.title, "Installation Complete");
    EXPECT_TRUE (d.message.startsWith ("Thank you for installing Sorna!\nThe following errors occurred during installation:\nFailed to copy "))
        << d.message;
    EXPECT_EQ (quitRequests, 1);
    // A run with errors still shows the completion box and quits, but the exit code is 1.
    EXPECT_EQ (screen->getExitCode(), 1);

    // The log keeps the report as the box showed it, after the step that failed.
    const auto logged = logFile.loadFileAsString();
    EXPECT_TRUE (logged.endsWith ("\nReport: " + d.title + "\n" + d.message)) << logged;
    // The failed step's error follows its line, indented four spaces.
    EXPECT_TRUE (logged.contains ("\nFailed: Copying plugin\n    Failed to copy ")) << logged;    EXPECT_EQ (PayloadCheck().damagedAfterJob (screen->getInstallOptions(), sandbox.documents().getChildFile ("Kestrune/Sorna"),
                                               screen->getErrorText()).joinIntoString ("\n"), String());
}
