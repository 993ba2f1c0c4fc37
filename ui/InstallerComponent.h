#pragma once

#include "install/InstallOptions.h"
#include "install/ExitCodes.h"
#include "install/InstallProperties.h"
#include "install/RunLog.h"
#include "ui/InstallThread.h"
#include "ui/PluginFolderRow.h"
#include "ui/ScreenArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The installer's one screen: logos and version line, the plug-in folder rows, the stand-alone
// folder, the shortcut toggle, the licence and the two buttons. It wires the controls to the
// install targets and the installation job.
class InstallerComponent : public juce::Component,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           private juce::FocusChangeListener
{
public:
    InstallerComponent();
    ~InstallerComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // Space presses the focused button, as Return does; Esc asks the abort question, as
    // "Cancel" does.
    bool keyPressed (const juce::KeyPress& key) override;

    PluginFolderRow& addPluginFolderRow (const juce::String& hint, int formatId);

    // Asks whether to abort the installation; true when the user chose "Abort".
    static bool abortQuestion (juce::Component* associatedComponent);

    // "Accept and install": creates the chosen folders, runs the job, then reports the outcome
    // (after a cancel the job has removed a stand-alone folder that this attempt created).
    void startInstallation();

    // Where each attempt writes its choices, steps and report; none unless set. The log must
    // outlive the screen.
    void setLog (RunLog& runLog)  { log = &runLog; }

    // How the installer ends (ExitCodes): installed, with or without failures, once the
    // completion box was shown; cancelled until then.
    int getExitCode() const  { return exitCode; }

    // The choices on the screen right now, as the job reads them.
    InstallOptions getInstallOptions() const;

    // Shows the given choices: rows are added as the choices need them, and rows beyond the
    // choices' rows are left empty. The screen opens with the starting choices (StartingChoices).
    void showChoices (const InstallOptions& choices);

    // Ends the installer; tests replace it to observe the request instead.
    std::function<void()> quitApplication;

    // Whether the folder choosers are the platform's own dialogs (zenity or kdialog on Linux,
    // when installed) or JUCE's; tests use JUCE's, which they can drive.
    bool useNativeFolderChooser = true;

    const juce::OwnedArray<PluginFolderRow>& getPluginRows() const { return pluginRows; }
    juce::TextEditor& getStandaloneFolderEditor() { return standaloneFolderEditor; }
    juce::ToggleButton& getShortcutToggle() { return shortcutToggle; }
    juce::TextEditor& getLicenceView() { return licenceView; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getInstallButton() { return installButton; }
    juce::TextButton& getAddRowButton() { return addRowButton; }
    juce::ImageButton& getStandaloneBrowseButton() { return standaloneBrowseButton; }
    juce::Label& getPluginLabel() { return pluginLabel; }
    juce::Label& getStandaloneLabel() { return standaloneLabel; }
    juce::Label& getShortcutLabel() { return shortcutLabel; }
    InstallProperties& getProperties() { return properties; }
    juce::String& getErrorText() { return errorText; }

    static juce::String versionLine();

private:
    // Keeps the control that takes the keyboard focus in view when it is a scrolled-away row's.
    void globalFocusChanged (juce::Component* focused) override;

    void addRowPressed();
    void askToAbort();
    void scrollRowsToShow (juce::Rectangle<int> areaInRows);
    void browseForFolder (const juce::String& title, juce::TextEditor& editor);

    ScreenArtwork artwork;
    // The plug-in rows and their "+" live in a view of their own, which scrolls once there are
    // more rows than the screen can show beside a readable licence.
    juce::Viewport rowsView;
    juce::Component rows;
    juce::OwnedArray<PluginFolderRow> pluginRows;
    juce::TextEditor licenceView;
    juce::TextEditor standaloneFolderEditor;
    juce::TextButton cancelButton;
    juce::TextButton installButton;
    juce::TextButton addRowButton;
    juce::Label standaloneLabel;
    juce::Label pluginLabel;
    juce::Label shortcutLabel;
    juce::ImageButton standaloneBrowseButton;
    juce::ToggleButton shortcutToggle;

    // The job writes into the settings store and the error text, so both are declared before
    // the thread: members go in reverse order, and the thread's destructor waits for the job.
    InstallProperties properties;
    juce::String errorText;
    RunLog noLog;
    RunLog* log = &noLog;
    int exitCode = ExitCodes::cancelled;
    InstallThread installThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallerComponent)
};
