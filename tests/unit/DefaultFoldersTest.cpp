/*
 * Checks where DefaultFolders finds its folders inside a Sandbox home: the program-files folder
 * under .local/opt, two registry values that come before it for plug-ins, and the fixed VST3
 * folder.
 */
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "targets/DefaultFolders.h"
#include "targets/PluginFormat.h"
#include "tests/support/Sandbox.h"

// The folders offered when nothing is remembered, and the fixed VST3 folders.
namespace
{
    using juce::String;

    // These are set with Registry::setValue; the first test expects neither of them to be set in a
    // fresh Sandbox.
    const String vstPathValue ("HKEY_CURRENT_USER\\Software\\VST\\VSTPluginsPath");
    const String hostValue ("HKEY_CURRENT_USER\\Software\\Image-Line\\Shared\\Paths\\FL Studio");
}

TEST (DefaultFolders, ProgramFilesFolderFollowsTheHomeAndDecidesBetweenSteinbergAndPlainVstPlugins)
{
    Sandbox sandbox;
    const auto programFiles = sandbox.home().getFullPathName() + "/.local/opt";

    EXPECT_EQ (DefaultFolders::standaloneFolder(), programFiles + "/Kestrune/Sorna");
    EXPECT_EQ (DefaultFolders::pluginFolder(), programFiles + "/VstPlugins");

    // Only once a Steinberg/VstPlugins folder exists does it replace the plain VstPlugins folder.
    sandbox.folder (".local/opt/Steinberg/VstPlugins");
    EXPECT_EQ (DefaultFolders::pluginFolder(), programFiles + "/Steinberg/VstPlugins");
}

TEST (DefaultFolders, RegistryValuesComeBeforeTheProgramFilesFolder)
{
    Sandbox sandbox;
    sandbox.folder (".local/opt/Steinberg/VstPlugins");

    // A host whose plug-in folder does not exist gives nothing.
    const auto host = sandbox.folder ("Host");
    // The host value names the program's file, and its folder's Plugins/VST is offered, with a
    // closing slash, only once that folder exists.
    ASSERT_TRUE (Registry::setValue (hostValue, host.getChildFile ("FL.exe").getFullPathName()));
    EXPECT_TRUE (DefaultFolders::pluginFolder().endsWith ("/Steinberg/VstPlugins"));

    sandbox.folder ("Host/Plugins/VST");
    EXPECT_EQ (DefaultFolders::pluginFolder(), host.getFullPathName() + "/Plugins/VST/");

    // The machine's VST folder wins over both; the closing slash is added before backslashes
    // turn into slashes.
    ASSERT_TRUE (Registry::setValue (vstPathValue, "D:\\Audio\\VST"));
    EXPECT_EQ (DefaultFolders::pluginFolder(), "D:/Audio/VST/");
    ASSERT_TRUE (Registry::setValue (vstPathValue, "D:\\Audio\\VST\\"));
    EXPECT_EQ (DefaultFolders::pluginFolder(), "D:/Audio/VST//");
}

TEST (DefaultFolders, OnlyVst3FormatsBringAFolderAbsoluteInTheProgramFilesFolder)
{
    Sandbox sandbox;
    const auto vst3 = sandbox.home().getFullPathName() + "/.local/opt/Common Files/VST3/";
    EXPECT_EQ (DefaultFolders::vst3Folder (vst3_32), vst3);
    EXPECT_EQ (DefaultFolders::vst3Folder (vst3_64), vst3);

    // Each of these other format numbers gives an empty string, not a path.
    for (int format : { 0, 1, 2, 5, 6 })
        EXPECT_EQ (DefaultFolders::vst3Folder (format), String()) << format;
}
