/*
 * Drives the installer screen's folder choosers through JUCE's own dialog. A timer-based answerer
 * waits for the modal chooser box, notes its title and starting folder, moves it to a chosen
 * folder and presses confirm or cancel. The tests then check what the screen's text fields hold
 * afterwards.
 */
#include <gtest/gtest.h>

#include "ui/InstallerComponent.h"
#include "tests/support/GuiHelpers.h"
#include "tests/support/Sandbox.h"

// The screen is told to use JUCE's own folder dialog, so these tests drive it like a user (the
// box opens, a folder is picked and confirmed, or not) whether or not zenity or kdialog is
// installed on the machine.
namespace
{
    // Searches depth-first: each child is tested before its own children, and the first match
    // anywhere wins; accept narrows matches, for example to one button text.
    template <typename Type>
    Type* findChild (juce::Component& parent, std::function<bool (Type&)> accept = [] (Type&) { return true; })
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child); found != nullptr && accept (*found))
                return found;
            if (auto* deeper = findChild<Type> (*child, accept))
                return deeper;
        }
        return nullptr;
    }

    // Polls every 20 ms; while buttonClicked runs the chooser modally, the message loop keeps
    // firing this timer, which is how the box gets answered from inside that call.
    class ChooserAnswerer : private juce::Timer
    {
    public:
        ChooserAnswerer (juce::File folderToPick, bool confirm) : pick (std::move (folderToPick)), ok (confirm) { startTimer (20); }

        juce::File startedAt;
        juce::String title;
        bool seen = false;

    private:
        void timerCallback() override
        {
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
            auto* browser = box != nullptr ? findChild<juce::FileBrowserComponent> (*box) : nullptr;

            // Acts only once, on the first tick that finds a chooser box holding a file browser.
            if (seen || browser == nullptr)
                return;

            seen = true;
            stopTimer();
            title = box->getName();
            // The starting folder is read before setRoot replaces it with the folder to pick.
            startedAt = browser->getRoot();
            browser->setRoot (pick);

            // Press the box's own button: "Cancel", or its action button to confirm.
            auto* button = findChild<juce::TextButton> (*box, [this] (juce::TextButton& b)
            {
                const auto text = b.getButtonText();
                // To confirm, any button other than "Cancel" and "New Folder" is taken as the
                // box's action button.
                return ok ? (text != "Cancel" && text != "New Folder") : text == "Cancel";
            });

            if (button != nullptr)
                button->triggerClick();
            else
                box->exitModalState (0);   // fail rather than hang
        }

        juce::File pick;
        bool ok;
    };
}

TEST (BrowseForFolder, EmptyFieldStartsAtTheDefaultFolderAndTheChoiceFillsOnlyThatRow)
{
    Sandbox sandbox;

    // A native chooser on the machine is never started: this one would leave a trace and refuse.
    const auto bin = sandbox.folder ("bin");
    const auto trace = sandbox.home().getChildFile ("zenity-was-started");
    // A fake zenity that leaves a trace file and fails; if the screen ever started a native
    // chooser, the trace would exist.
    ASSERT_TRUE (bin.getChildFile ("zenity").replaceWithText ("#!/bin/sh\ntouch '" + trace.getFullPathName() + "'\nexit 1\n"));
    ASSERT_TRUE (bin.getChildFile ("zenity").setExecutePermission (true));
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // The fake's folder goes first on PATH so it is found before any real zenity.
    ASSERT_EQ (setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1), 0);

    InstallerComponent screen;
    screen.useNativeFolderChooser = false;
    screen.setSize (798, 693);
    pumpMessages();

    const auto& row = *screen.getPluginRows()[1];
    ASSERT_TRUE (row.folderEditor->isEmpty());
    const auto picked = sandbox.folder ("Picked Plugins");
    const auto row0Before = screen.getPluginRows()[0]->folderEditor->getText();

    ChooserAnswerer answer (picked, true);
    // answer.seen is checked right after this call, so the test relies on the dialog having run
    // and closed inside it.
    screen.buttonClicked (row.browseButton.get());

    ASSERT_TRUE (answer.seen);
    EXPECT_EQ (answer.title, "Open plugin directory");
    EXPECT_TRUE (answer.startedAt.isDirectory()) << answer.startedAt.getFullPathName();
    EXPECT_EQ (row.folderEditor->getText(), picked.getFullPathName());
    EXPECT_EQ (screen.getPluginRows()[0]->folderEditor->getText(), row0Before);
    // Row 2 holds the fixed VST3 folder, which here lies under the sandbox's home, and the choice
    // in row 1 leaves it unchanged.
    EXPECT_EQ (screen.getPluginRows()[2]->folderEditor->getText(), sandbox.home().getFullPathName() + "/.local/opt/Common Files/VST3/");
    EXPECT_FALSE (trace.exists());
    setenv ("PATH", path.toRawUTF8(), 1);
}

TEST (BrowseForFolder, CancelKeepsTheTextAndTheStandaloneChooserStartsAtItsFolder)
{
    Sandbox sandbox;
    InstallerComponent screen;
    screen.useNativeFolderChooser = false;
    screen.setSize (798, 693);
    pumpMessages();

    const auto current = sandbox.folder ("Current Programs");
    screen.getStandaloneFolderEditor().setText (current.getFullPathName());

    ChooserAnswerer answer (sandbox.folder ("Elsewhere"), false);
    screen.buttonClicked (&screen.getStandaloneBrowseButton());

    ASSERT_TRUE (answer.seen);
    EXPECT_EQ (answer.title, "Open directory for standalone application");
    // The chooser opens at the folder already typed in the field, not at a default one.
    EXPECT_EQ (answer.startedAt, current);
    EXPECT_EQ (screen.getStandaloneFolderEditor().getText(), current.getFullPathName());
}
