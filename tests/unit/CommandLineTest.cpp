/*
 * Checks the installer's and uninstaller's command-line readers with tables of cases: each row
 * gives the arguments and every field the parse must yield, and a loop compares them all, tagging
 * each failure with the arguments joined by blanks. unquote is tested on its own first, and the
 * installer's parse is also applied to starting InstallOptions to show what it replaces.
 */
#include <gtest/gtest.h>

#include "install/CommandLine.h"

using juce::String;
using juce::StringArray;
using Mode = CommandLine::Installer::Mode;

namespace
{
    // Flattens the parsed plug-in rows to "format:folder" joined by "|", so one comparison checks
    // their order, formats and folders together; two rows give, for example, "4:/opt/vst3, and
    // more|1:/opt/vst".
    String rows (const CommandLine::Installer& c)
    {
        StringArray text;

        for (auto& row : c.pluginRows)
            text.add (String (row.format) + ":" + row.folder);

        return text.joinIntoString ("|");
    }
}

TEST (CommandLine, WindowsQuotingIsTakenOffEachArgument)
{
    const struct { const char* given; const char* meant; } cases[] = {
        { R"(/DIR="C:\Program Files\Sorna")",   R"(/DIR=C:\Program Files\Sorna)" },
        { R"("/DIR=C:\Program Files\Sorna")",   R"(/DIR=C:\Program Files\Sorna)" },
        { R"(/DIR="C:\a b\\")",                 R"(/DIR=C:\a b\)" },     // an escaped closing backslash
        { R"(/DIR="C:\a b\")",                  R"(/DIR=C:\a b")" },     // Windows' own trap: \" is a quote
        { R"(a\\\"b)",                          R"(a\"b)" },
        { R"(a\\b\)",                           R"(a\\b\)" },            // backslashes before no quote stay
        { R"("x""y")",                          "xy" },
        { "/DIR=/opt/a b",                      "/DIR=/opt/a b" },       // split already: blanks stay
        { "",                                   "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (CommandLine::unquote (c.given), String (c.meant)) << c.given;
}

TEST (CommandLine, InstallerOptionsAreReadWhateverTheirLetterCaseAndEverythingElseIsRefused)
{
    // Each row holds the arguments and every field parseInstaller must set from them; plugins is
    // in rows()'s form, and log is the parsed file's full path, empty when none was given.
    const struct
    {
        StringArray arguments;
        // A refused line keeps the mode read before the fault: /SILENT /VERYSILENT still gives
        // silent.
        Mode mode;
        const char* folder;
        // Format numbers as the rows show them: vst32 is 1, vst64 is 2 and vst3_64 is 4, whatever
        // the letter case given.
        const char* plugins;
        // /NOSHORTCUT=1 sets noShortcut even though it is refused, so this field shows what was
        // read, not whether the line was accepted.
        bool noShortcut;
        const char* log;
        const char* understood;     // describe(), or the error when not understood
    } cases[] = {
        { {}, Mode::window, "", "", false, "", "(none)" },
        { { "/VERYSILENT" }, Mode::verySilent, "", "", false, "", "/VERYSILENT" },
        { { "/silent", "/NoShortcut" }, Mode::silent, "", "", true, "", "/SILENT /NOSHORTCUT" },
        { { "/Dir=\"/opt/Kestrune Sorna\"" }, Mode::window, "/opt/Kestrune Sorna", "", false, "",
          "/DIR=\"/opt/Kestrune Sorna\"" },
        { { "/PLUGIN=VST3_64,\"/opt/vst3, and more\"", "/plugin=vst32,/opt/vst" }, Mode::window, "",
          "4:/opt/vst3, and more|1:/opt/vst", false, "", "/PLUGIN=vst3_64,\"/opt/vst3, and more\" /PLUGIN=vst32,\"/opt/vst\"" },
        { { "/VERYSILENT", "/LOG=/var/log/sorna.log", "/DIR=/opt/s" }, Mode::verySilent, "/opt/s", "", false,
          "/var/log/sorna.log", "/VERYSILENT /DIR=\"/opt/s\" /LOG=\"/var/log/sorna.log\"" },

        // Not understood: the first thing wrong is named; a /LOG after it is still taken.
        { { "/SILENT", "/QUIET", "/LOG=/tmp/l.log" }, Mode::silent, "", "", false, "/tmp/l.log",
          "/QUIET is not an option of the installer" },
        { { "SILENT" }, Mode::window, "", "", false, "", "\"SILENT\" is not an option (options begin with \"/\")" },
        { { "-SILENT" }, Mode::window, "", "", false, "", "\"-SILENT\" is not an option (options begin with \"/\")" },
        { { "/" }, Mode::window, "", "", false, "", "\"/\" is not an option (options begin with \"/\")" },
        { { "/SILENT=yes" }, Mode::silent, "", "", false, "", "/SILENT takes no value" },
        { { "/SILENT", "/VERYSILENT" }, Mode::silent, "", "", false, "", "/SILENT and /VERYSILENT exclude each other" },
        { { "/SILENT", "/silent" }, Mode::silent, "", "", false, "", "/SILENT is given twice" },
        { { "/DIR" }, Mode::window, "", "", false, "", "/DIR needs a folder: /DIR=\"folder\"" },
        { { "/DIR=" }, Mode::window, "", "", false, "", "/DIR needs a folder: /DIR=\"folder\"" },
        { { "/DIR=Sorna" }, Mode::window, "", "", false, "", "/DIR needs a full path, not \"Sorna\"" },
        { { "/DIR=~/Sorna" }, Mode::window, "", "", false, "", "/DIR needs a full path, not \"~/Sorna\"" },
        { { "/DIR=/a", "/DIR=/b" }, Mode::window, "/a", "", false, "", "/DIR is given twice" },
        { { "/PLUGIN=vst64" }, Mode::window, "", "", false, "", "/PLUGIN needs a format and a folder: /PLUGIN=vst64,\"folder\"" },
        { { "/PLUGIN=aax,/opt/aax" }, Mode::window, "", "", false, "",
          "/PLUGIN: \"aax\" is not a plug-in format (vst32, vst64, vst3_32 or vst3_64)" },
        { { "/PLUGIN=vst64," }, Mode::window, "", "", false, "", "/PLUGIN needs a folder: /PLUGIN=\"folder\"" },
        { { "/PLUGIN=vst64,plugins" }, Mode::window, "", "", false, "", "/PLUGIN needs a full path, not \"plugins\"" },
        { { "/LOG=install.log" }, Mode::window, "", "", false, "", "/LOG needs a full path, not \"install.log\"" },
        { { "/NOSHORTCUT=1" }, Mode::window, "", "", true, "", "/NOSHORTCUT takes no value" },
    };

    // Every field is compared on every row, accepted or not, because a refused line still holds
    // what was read around the fault.
    for (auto& c : cases)
    {
        const auto parsed = CommandLine::parseInstaller (c.arguments);
        const auto what = c.arguments.joinIntoString (" ");

        EXPECT_EQ (parsed.mode, c.mode) << what;
        EXPECT_EQ (parsed.standaloneFolder, String (c.folder)) << what;
        EXPECT_EQ (rows (parsed), String (c.plugins)) << what;
        EXPECT_EQ (parsed.noShortcut, c.noShortcut) << what;
        EXPECT_EQ (parsed.log.getFullPathName(), String (c.log)) << what;
        // understood() picks the text to compare: describe() gives the options back in one
        // spelling, in upper case with folders quoted, while error names the first fault.
        EXPECT_EQ (parsed.understood() ? parsed.describe() : parsed.error, String (c.understood)) << what;
    }

    // What is given replaces the starting choices, and only that; given rows are all the rows.
    InstallOptions start;
    // These starting choices stand for what an earlier install remembered: one folder and two
    // plug-in rows.
    start.standaloneFolder = "/opt/remembered";
    start.pluginRows.add ({ "/opt/vst", 1 });
    start.pluginRows.add ({ "/opt/vst3", 3 });

    // With only /NOSHORTCUT given, the folder and both rows stay and the shortcut choice turns
    // off.
    auto options = CommandLine::parseInstaller ({ "/NOSHORTCUT" }).applyTo (start);
    EXPECT_EQ (options.standaloneFolder, "/opt/remembered");
    EXPECT_EQ (options.pluginRows.size(), 2);
    EXPECT_FALSE (options.createDesktopShortcut);

    // Given /PLUGIN rows replace the two starting rows rather than join them, and
    // createDesktopShortcut stays on because /NOSHORTCUT is absent.
    options = CommandLine::parseInstaller ({ "/DIR=/opt/given", "/PLUGIN=vst64,/opt/given-vst" }).applyTo (start);
    EXPECT_EQ (options.standaloneFolder, "/opt/given");
    // ASSERT ends the test before pluginRows[0] is read when the count is wrong.
    ASSERT_EQ (options.pluginRows.size(), 1);
    EXPECT_EQ (options.pluginRows[0].folder, "/opt/given-vst");
    EXPECT_EQ (options.pluginRows[0].format, 2);
    EXPECT_TRUE (options.createDesktopShortcut);
}

TEST (CommandLine, TheUninstallerTakesSilentAndLogOnly)
{
    // The uninstaller knows only /S and /LOG; /SILENT is refused, and a bare /LOG is reported even
    // though the /S after it is still read.
    const struct { StringArray arguments; bool silent; const char* log; const char* understood; } cases[] = {
        { {}, false, "", "(none)" },
        { { "/s" }, true, "", "/S" },
        { { "/S", "/log=\"/tmp/un install.log\"" }, true, "/tmp/un install.log", "/S /LOG=\"/tmp/un install.log\"" },
        { { "/SILENT" }, false, "", "/SILENT is not an option of the uninstaller" },
        { { "/S=1" }, true, "", "/S takes no value" },
        { { "/LOG", "/S" }, true, "", "/LOG needs a file: /LOG=\"file\"" },
    };

    for (auto& c : cases)
    {
        const auto parsed = CommandLine::parseUninstaller (c.arguments);
        const auto what = c.arguments.joinIntoString (" ");
        EXPECT_EQ (parsed.silent, c.silent) << what;
        EXPECT_EQ (parsed.log.getFullPathName(), String (c.log)) << what;
        EXPECT_EQ (parsed.understood() ? parsed.describe() : parsed.error, String (c.understood)) << what;
    }
}
