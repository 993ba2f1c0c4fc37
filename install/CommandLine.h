#pragma once

#include "install/InstallOptions.h"

// The options the installer and the uninstaller take, for unattended use. Each argument is one
// option: "/" and a word in any letter case, with "=" and a value where it takes one. Values
// are quoted as on Windows (/DIR="C:\Program Files\Sorna"), and a folder or file must be a full
// path. Whatever is not understood makes the whole command line bad: nothing is done then.
namespace CommandLine
{
    // An argument with Windows' quoting taken off: each double quote begins or ends a quoted part
    // and is dropped; backslashes before a double quote are halved, and an odd one makes the
    // quote part of the text; any other backslash stays. Blanks never split an argument here:
    // the system has split the command line already (on Windows by these same rules).
    juce::String unquote (const juce::String& argument);

    struct Installer
    {
        enum class Mode
        {
            window,         // the screen, as a user starts it
            silent,         // /SILENT: no screen and no questions; the progress window shows
            verySilent      // /VERYSILENT: nothing is shown
        };

        Mode mode = Mode::window;
        juce::String standaloneFolder;                          // /DIR; empty when not given
        juce::Array<InstallOptions::PluginRow> pluginRows;      // each /PLUGIN, in order
        bool noShortcut = false;                                // /NOSHORTCUT
        juce::File log;                                         // /LOG; a default File when not given
        juce::String error;                                     // the first thing not understood

        bool understood() const     { return error.isEmpty(); }
        bool givesChoices() const   { return standaloneFolder.isNotEmpty() || ! pluginRows.isEmpty() || noShortcut; }

        // The choices to install with: these options over the given starting choices. When any
        // /PLUGIN is given, the plug-in rows are exactly those.
        InstallOptions applyTo (InstallOptions startingChoices) const;

        // The options as understood, written as a command line; "(none)" when there are none.
        juce::String describe() const;
    };

    // Every argument is read, so that a /LOG after a bad option still takes the report of it.
    Installer parseInstaller (const juce::StringArray& arguments);

    struct Uninstaller
    {
        bool silent = false;        // /S: no question and no report box
        juce::File log;             // /LOG
        juce::String error;

        bool understood() const     { return error.isEmpty(); }
        juce::String describe() const;
    };

    Uninstaller parseUninstaller (const juce::StringArray& arguments);

    // The arguments as given, each quoted when it holds a blank, for the log.
    juce::String asGiven (const juce::StringArray& arguments);
}
