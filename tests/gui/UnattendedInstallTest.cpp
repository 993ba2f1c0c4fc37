// The installer started from a command line, as an administrator deploys it: what it installs,
// what it shows (nothing, or only its progress window), how it ends and what its log says.
#include <gtest/gtest.h>

#include "install/RegistryRecords.h"
#include "platform/Registry.h"
#include "tests/support/PayloadCheck.h"
#include "tests/support/Processes.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Snapshots.h"

namespace
{
    using juce::File;
    using juce::String;
    using juce::StringArray;

    // Titles watched during each run; any that appears is added to shown, so an empty list means
    // none of them was seen.
    const StringArray installerWindows { "Sorna demo - Installer", "Installation Progress", "Installation Complete" };

    // Quoted full path, as used both in the arguments and in the Options line the log must echo.
    String quoted (const File& f)  { return f.getFullPathName().quoted(); }

    // The installer's command with these arguments.
    StringArray installer (StringArray arguments, const StringArray& more = {})
    {
        // The installer path goes first, then the given arguments, then more; arguments is taken
        // by value, so the caller's list is not changed.
        arguments.insert (0, SORNA_INSTALLER_PATH);
        arguments.addArray (more);
        return arguments;
    }

    // The log's last report: its "Report:" line and the message, up to the exit code.
    String lastReport (const File& log)
    {
        const auto lines = StringArray::fromLines (log.loadFileAsString());
        StringArray report;

        // Scans backwards and stops at the first Report: line met, which is the file's last one.
        // It collects from there up to, but not including, the next Exit code: line or the end of
        // the file. With two runs appended, only the second run's report comes back.
        for (int i = lines.size(); --i >= 0 && report.isEmpty();)
            if (lines[i].startsWith ("Report: "))
                for (int j = i; j < lines.size() && ! lines[j].startsWith ("Exit code: "); ++j)
                    report.add (lines[j]);

        // Returns an empty string when the log has no report.
        return report.joinIntoString ("\n");
    }

    // Every line beginning with start, in file order.
    StringArray linesStartingWith (const File& log, const String& start)
    {
        StringArray found;

        for (auto& line : StringArray::fromLines (log.loadFileAsString()))
            if (line.startsWith (start))
                found.add (line);

        return found;
    }

    // Starts with a newline, so it goes on the line after whatever it is appended to.
    const String administratorHint ("\nIf not already, try running this installer with administrator privileges:\n"
                                    "(right click the installer, select 'Run as administrator...').");
}

// Two runs share one log: a very silent install with folders from the command line, then a silent
// run whose executable cannot be moved.
TEST (Unattended, VerySilentAndSilentInstallWhatTheCommandLineSaysAndLogTheReportTheBoxWouldShow)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();
    // The folder name has spaces and a non-ASCII character, so quoting and path encoding are
    // exercised throughout the run.
    const auto programs = sandbox.home().getChildFile (String (juce::CharPointer_UTF8 ("Programme Zo\xc3\xab/Kestrune Sorna")));
    const auto plugins = sandbox.home().getChildFile ("VST 64");
    const auto log = sandbox.folder ("logs").getChildFile ("install.log");

    // Remembered choices, which the command line's folders replace: the rows given are all.
    const auto settings = sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml");
    settings.getParentDirectory().createDirectory();
    // Remembered folders and a 32-bit format, none of which the checks below find in use.
    settings.replaceWithText ("<SornaProperties InstallDir=\"" + sandbox.home().getFullPathName() + "/Remembered/\" PluginInstallDir=\""
                              + sandbox.home().getFullPathName() + "/RememberedVst/\" FormatA=\"vst32\"/>");

    const StringArray options { "/DIR=" + quoted (programs), "/Plugin=VST64," + quoted (plugins), "/noshortcut",
                                "/LOG=" + log.getFullPathName() };
    StringArray shown;
    // Very silent: shown stays empty, so no installer window appeared.
    auto run = runProcessWatchingWindows (installer ({ "/VERYSILENT" }, options), installerWindows, shown);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (shown.joinIntoString (", "), "");

    PayloadCheck payload;
    const auto content = sandbox.documents().getChildFile ("Kestrune/Sorna");
    EXPECT_TRUE (payload.matches (plugins.getChildFile ("Sorna64.dll"), "Sorna64.dll"));
    for (auto name : { "Sorna.exe", "ipp_srn.dll", "ipp_srn64.dll", "Uninstall.exe" })
        EXPECT_TRUE (payload.matches (programs.getChildFile (name), name)) << name;
    EXPECT_EQ (payload.differencesBelow ("data/presets/", content.getChildFile ("presets")), StringArray());
    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists());
    // The remembered folders are never created, because the command line's folders replace them.
    EXPECT_FALSE (sandbox.home().getChildFile ("Remembered").exists());
    EXPECT_FALSE (sandbox.home().getChildFile ("RememberedVst").exists());
    // A successful run leaves no matching working folder in temp.
    EXPECT_EQ (sandbox.temp().findChildFiles (File::findDirectories, false, "Sorna*"), juce::Array<File>());
    // The uninstall record holds the /DIR folder with a trailing slash.
    EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "InstallLocation"), programs.getFullPathName() + "/");

    // The header says what was understood; each step ends without a failure; the report is the
    // completion box's, and the exit code closes the log.
    EXPECT_EQ (linesStartingWith (log, "Options: "),
               StringArray ("Options: /VERYSILENT /DIR=" + quoted (programs) + " /PLUGIN=vst64," + quoted (plugins)
                            + " /NOSHORTCUT /LOG=" + quoted (log)));
    EXPECT_EQ (linesStartingWith (log, "Failed: "), StringArray());
    // At least ten steps end with a Done line.
    EXPECT_GE (linesStartingWith (log, "Done: ").size(), 10);
    EXPECT_EQ (lastReport (log), "Report: Installation Complete\nThank you for installing Sorna!");
    // trimEnd drops the final newline, so the last line is the exit code line.
    EXPECT_EQ (StringArray::fromLines (log.loadFileAsString().trimEnd()).strings.getLast(), "Exit code: 0 (installed)");

    // Silent, with a folder where the program goes: the progress window shows, no box does, and
    // the report names the failure with the job's own folder. The log is appended to.
    ASSERT_TRUE (programs.getChildFile ("Sorna.exe").deleteFile());
    // A folder holding a file now stands where the executable is moved to, so the move fails.
    ASSERT_TRUE (programs.getChildFile ("Sorna.exe/mine").create().wasOk());
    shown.clear();
    run = runProcessWatchingWindows (installer ({ "/SILENT" }, options), installerWindows, shown);
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_EQ (shown.joinIntoString (", "), "Installation Progress");

    // The failed run keeps exactly one working folder in temp, and the failure message names the
    // executable inside it.
    const auto kept = sandbox.temp().findChildFiles (File::findDirectories, false, "Sorna-*");
    ASSERT_EQ (kept.size(), 1);
    const auto failure = "Failed to move executable from " + kept[0].getChildFile ("Sorna.exe").getFullPathName()
                       + " to " + programs.getChildFile ("Sorna.exe").getFullPathName() + ".";
    EXPECT_EQ (lastReport (log), "Report: Installation Complete\nThank you for installing Sorna!\n"
                                 "The following errors occurred during installation:\n" + failure + "\n" + administratorHint);
    EXPECT_EQ (linesStartingWith (log, "Failed: "), StringArray ("Failed: Moving executable"));
    EXPECT_TRUE (log.loadFileAsString().contains ("Failed: Moving executable\n    " + failure + "\nDone: "));
    // Exit code 1 is logged as installed, with failures, after the first run's line.
    EXPECT_EQ (linesStartingWith (log, "Exit code: "), StringArray ("Exit code: 0 (installed)", "Exit code: 1 (installed, with failures)"));
    // The user's file inside the blocking folder is untouched.
    EXPECT_TRUE (programs.getChildFile ("Sorna.exe/mine").existsAsFile());
}

// Command lines that cannot be used exit with code 5 and change nothing in the home tree except
// the log. A standalone folder that cannot be created exits with code 2 and installs nothing.
TEST (Unattended, WhatCannotBeUsedEndsTheRunBeforeAnythingIsInstalled)
{
    Sandbox sandbox;
    sandbox.home().setAsCurrentWorkingDirectory();
    const auto logs = sandbox.folder ("logs");
    const auto log = logs.getChildFile ("refused.log");
    const auto theirs = logs.getChildFile ("theirs.txt");
    ASSERT_TRUE (theirs.replaceWithText ("not the installer's"));
    // link.log is a symbolic link to theirs.txt; a /LOG through it must be refused, and the target
    // must keep its text.
    ASSERT_TRUE (theirs.createSymbolicLink (logs.getChildFile ("link.log"), false));
    const auto programs = "/DIR=" + sandbox.home().getChildFile ("Programs").getFullPathName();

    // Snapshot of the whole home tree, compared after the refused runs.
    const auto before = fileTree (sandbox.home(), true);

    // A bad command line: the error stream says what, or the log when it can be had.
    const auto link = logs.getChildFile ("link.log");
    // Each case gives its arguments, the exact error stream and how refused.log must end. A
    // relative /DIR and a linked log are reported on the error stream; an unknown option with a
    // usable log is reported only in the log.
    const struct { StringArray arguments; String errorStream, logEnds; } refused[] = {
        { { "/VERYSILENT", "/DIR=Programs" }, "Bad command line: /DIR needs a full path, not \"Programs\"\n", {} },
        { { "/VERYSILENT", programs, "/LOG=" + link.getFullPathName() },
          "The log file " + link.getFullPathName() + " cannot be used: it is a link\n", {} },
        { { "/VERYSILENT", programs, "/TYPICAL", "/LOG=" + log.getFullPathName() }, {},
          "Bad command line: /TYPICAL is not an option of the installer\nExit code: 5 (bad command line)\n" },
    };

    for (auto& r : refused)
    {
        const auto run = runProcess (installer (r.arguments), 30000);
        const auto what = r.arguments.joinIntoString (" ");
        EXPECT_EQ (run.exitCode, 5) << what;
        EXPECT_EQ (run.output, r.errorStream) << what;
        EXPECT_TRUE (log.loadFileAsString().endsWith (r.logEnds)) << what;
    }

    auto after = fileTree (sandbox.home(), true);
    // refused.log is the only file the refused runs may add.
    after.erase ("logs/refused.log");
    EXPECT_EQ (asText (after), asText (before));
    EXPECT_EQ (theirs.loadFileAsString(), "not the installer's");

    // A folder that cannot be created: nothing is installed, and the log has the warning box.
    const auto blocker = sandbox.home().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));
    // The same error the installer will meet, produced here so the report can be matched exactly.
    const auto reason = blocker.getChildFile ("Sorna").createDirectory().getErrorMessage();
    const auto run = runProcess ({ SORNA_INSTALLER_PATH, "/VERYSILENT", "/DIR=" + blocker.getChildFile ("Sorna").getFullPathName(),
                                   "/LOG=" + log.getFullPathName() }, 30000);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    // The report is the warning box's title, then the reason, then the hint.
    EXPECT_EQ (lastReport (log), "Report: Could not create standalone install directory\n" + reason + administratorHint);
    EXPECT_TRUE (log.loadFileAsString().endsWith ("Exit code: 2 (not started: a folder could not be created)\n"));
    EXPECT_FALSE (sandbox.documents().getChildFile ("Kestrune").exists());
    // Temp stays empty, without even a working folder.
    EXPECT_EQ (sandbox.temp().getNumberOfChildFiles (File::findFilesAndDirectories), 0);
}
