/*
 * Checks where the installer screen takes its starting folders and plug-in formats from: a saved
 * install.xml under the sandbox's application data, registry values when no readable file exists,
 * or folders worked out from the sandbox home. The fixture's remember writes that file. openScreen
 * then builds an InstallerComponent and pumps messages, so the start-up format notifications have
 * run before any check. folder and format read one plug-in row's editor text and combo-box id.
 * Each test gets a new fixture, and so a new Sandbox.
 */
#include <gtest/gtest.h>

#include "install/InstallProperties.h"
#include "platform/Registry.h"
#include "ui/InstallerComponent.h"
#include "tests/support/GuiHelpers.h"
#include "tests/support/Sandbox.h"

// The screen starts with the remembered choices, or with folders worked out from the machine.
namespace
{
    using juce::String;

    // Prefix to which value names such as PluginInstallDir or InstallDir are appended directly.
    const String productKey (InstallProperties::productRegistryKey());

    struct RememberedChoices : public ::testing::Test
    {
        // Declared first because programFiles and vst3 read its home folder in their initialisers,
        // and members are initialised in declaration order.
        Sandbox sandbox;
        // Expected Program Files location inside the sandbox home; the default folders the tests
        // expect are built from it, for example programFiles + "/VstPlugins" for the first row.
        const String programFiles = sandbox.home().getFullPathName() + "/.local/opt";
        // The trailing slash is part of the expected text, because row folders are compared as
        // exact strings.
        const String vst3 = programFiles + "/Common Files/VST3/";

        // Each key/value pair becomes an attribute of one root element named tag, saved as the
        // install.xml the screen reads at start-up, so it has an effect only if called before
        // openScreen. The tag is a parameter so a test can write a root with a different name.
        void remember (const juce::StringPairArray& attributes, const String& tag = "SornaProperties")
        {
            juce::XmlElement root (tag);
            for (auto& key : attributes.getAllKeys())
                root.setAttribute (key, attributes[key]);

            const auto file = sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml");
            // In a new sandbox the parent folder is missing and writeTo would fail; ASSERT_TRUE
            // then ends the test at once.
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (root.writeTo (file));
        }

        // Builds the screen and lets the start-up format notifications arrive.
        std::unique_ptr<InstallerComponent> openScreen()
        {
            auto screen = std::make_unique<InstallerComponent>();
            screen->setSize (798, 693);
            pumpMessages();
            return screen;
        }

        // row is not checked against the row count, so a caller must know the screen has that many
        // rows.
        static String folder (InstallerComponent& s, int row) { return s.getPluginRows()[row]->folderEditor->getText(); }
        // Returns the selected item id, where 0 means nothing is selected, as the unknown format
        // in the six-row test shows.
        static int format (InstallerComponent& s, int row)    { return s.getPluginRows()[row]->formatBox->getSelectedId(); }
    };
}

// With no file, the standalone folder lies under programFiles and the three rows get ids 1, 2 and
// 3. Row 1 is left empty and row 2 gets the fixed VST3 folder. The properties still report the
// registry fallback.
TEST_F (RememberedChoices, FreshMachineGetsTheProgramFilesDefaults)
{
    auto screen = openScreen();
    EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), programFiles + "/Kestrune/Sorna");
    ASSERT_EQ (screen->getPluginRows().size(), 3);
    EXPECT_EQ (format (*screen, 0), 1);
    EXPECT_EQ (folder (*screen, 0), programFiles + "/VstPlugins");
    EXPECT_EQ (format (*screen, 1), 2);
    EXPECT_EQ (folder (*screen, 1), "");
    EXPECT_EQ (format (*screen, 2), 3);
    EXPECT_EQ (folder (*screen, 2), vst3);
    EXPECT_TRUE (screen->getProperties().isUsingRegistryFallback());
}

// Format texts map to ids: vst64 to 2, vst3_64 to 4 and vst3_32 to 3. The upper-case VST64 gives
// 1, not the 2 that vst64 gives, and aax selects nothing. Only five rows are restored:
// PluginInstallDir6 and FormatF are not used.
TEST_F (RememberedChoices, AllFiveRowsComeBackWithASixthEmptyRow)
{
    juce::StringPairArray a;
    a.set ("InstallDir", "D:\\Progs\\");
    a.set ("PluginInstallDir", "D:\\A\\");   a.set ("FormatA", "vst64");
    a.set ("PluginInstallDir2", "D:\\B\\");  a.set ("FormatB", "vst3_64");
    a.set ("PluginInstallDir3", "D:\\C\\");  a.set ("FormatC", "vst3_32");
    a.set ("PluginInstallDir4", "a///b");     a.set ("FormatD", "aax");
    a.set ("PluginInstallDir5", "D:\\E\\");  a.set ("FormatE", "VST64");
    a.set ("PluginInstallDir6", "D:\\F\\");  a.set ("FormatF", "vst64");
    remember (a);

    auto screen = openScreen();
    EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), "D:\\Progs\\");
    ASSERT_EQ (screen->getPluginRows().size(), 6);
    EXPECT_EQ (folder (*screen, 0), "D:\\A\\");    EXPECT_EQ (format (*screen, 0), 2);
    // Remembered VST3 folders survive start-up; they are not replaced by the fixed ones.
    EXPECT_EQ (folder (*screen, 1), "D:\\B\\");    EXPECT_EQ (format (*screen, 1), 4);
    EXPECT_EQ (folder (*screen, 2), "D:\\C\\");    EXPECT_EQ (format (*screen, 2), 3);
    // The folder a///b comes back with one slash fewer, and the unknown format leaves both the id
    // (0) and the box text empty.
    EXPECT_EQ (folder (*screen, 3), "a//b");       EXPECT_EQ (format (*screen, 3), 0);
    EXPECT_EQ (screen->getPluginRows()[3]->formatBox->getText(), "");
    EXPECT_EQ (folder (*screen, 4), "D:\\E\\");    EXPECT_EQ (format (*screen, 4), 1);
    // The sixth row has an empty folder and id 1 even though a sixth pair was saved.
    EXPECT_EQ (folder (*screen, 5), "");           EXPECT_EQ (format (*screen, 5), 1);
    // A readable file means no fallback, even when one of its formats is unknown.
    EXPECT_FALSE (screen->getProperties().isUsingRegistryFallback());

    // A switch made by the user still brings the fixed VST3 folder.
    screen->getPluginRows()[0]->formatBox->setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (folder (*screen, 0), vst3);
    // Going from id 4 to id 2 leaves the fixed VST3 folder in place.
    screen->getPluginRows()[0]->formatBox->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (folder (*screen, 0), vst3);
}

// With PluginInstallDir absent, no row is restored even though PluginInstallDir2 and FormatB are
// present, and the two-character InstallDir leaves the default standalone folder.
TEST_F (RememberedChoices, AGapStopsRestoringAndShortTextsAreIgnored)
{
    juce::StringPairArray a;
    a.set ("InstallDir", "D:");
    a.set ("PluginInstallDir2", "D:\\B\\");
    a.set ("FormatB", "vst64");
    remember (a);

    auto screen = openScreen();
    EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), programFiles + "/Kestrune/Sorna");
    EXPECT_EQ (folder (*screen, 0), programFiles + "/VstPlugins");
    EXPECT_EQ (format (*screen, 1), 2);
    EXPECT_EQ (folder (*screen, 1), "");
    EXPECT_EQ (folder (*screen, 2), vst3);
}

// A three-character InstallDir, D:/, is used unchanged. The one-character row folder X is not
// used, but FormatA still sets id 2.
TEST_F (RememberedChoices, OneCharacterFolderSetsOnlyTheFormatAndThreeCharactersAreTakenAsTheyAre)
{
    juce::StringPairArray a;
    a.set ("InstallDir", "D:/");
    a.set ("PluginInstallDir", "X");
    a.set ("FormatA", "vst64");
    remember (a);

    auto screen = openScreen();
    EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), "D:/");
    EXPECT_EQ (format (*screen, 0), 2);
    EXPECT_EQ (folder (*screen, 0), programFiles + "/VstPlugins");
}

// Row 0's restored folder survives the start-up notification with id 4. Row 1's one-character
// folder does not, so that notification gives it the fixed VST3 folder.
TEST_F (RememberedChoices, OneCharacterFolderOfAVst3RowGivesItTheFixedVst3Folder)
{
    juce::StringPairArray a;
    a.set ("PluginInstallDir", "E:\\Restored\\");
    a.set ("FormatA", "vst3_64");
    a.set ("PluginInstallDir2", "Y");
    a.set ("FormatB", "vst3_32");
    remember (a);

    // Only a row whose folder came back keeps it through the start-up notification.
    auto screen = openScreen();
    EXPECT_EQ (format (*screen, 0), 4);
    EXPECT_EQ (folder (*screen, 0), "E:\\Restored\\");
    EXPECT_EQ (format (*screen, 1), 3);
    EXPECT_EQ (folder (*screen, 1), vst3);
}

// Without a format value, PluginBitsA decides the first row's id: "64" gives 2 and an empty value
// gives 1.
TEST_F (RememberedChoices, RegistryFallbackReadsBitsWhenTheFormatKeyIsAbsent)
{
    Registry::setValue (productKey + "PluginInstallDir", "E:\\Plugins\\");
    Registry::setValue (productKey + "PluginBitsA", "64");
    Registry::setValue (productKey + "InstallDir", "E:\\Sorna\\");

    {
        auto screen = openScreen();
        EXPECT_TRUE (screen->getProperties().isUsingRegistryFallback());
        EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), "E:\\Sorna\\");
        EXPECT_EQ (folder (*screen, 0), "E:\\Plugins\\");
        EXPECT_EQ (format (*screen, 0), 2);
    }

    // A malformed file is no file at all: the registry still answers.
    const auto file = sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml");
    file.getParentDirectory().createDirectory();
    // The attribute is never closed, so the text does not parse as XML.
    file.replaceWithText ("<SornaProperties InstallDir=\"broken");
    // Changing the bits makes the second screen's id show that the registry was read again.
    Registry::setValue (productKey + "PluginBitsA", "");

    auto screen = openScreen();
    EXPECT_TRUE (screen->getProperties().isUsingRegistryFallback());
    EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), "E:\\Sorna\\");
    EXPECT_EQ (format (*screen, 0), 1);
}

// The VST path value has its backslashes turned to forward slashes and a slash appended, even when
// one already ends it. When that value is empty, a host's path value is used only once a
// Plugins/VST folder exists beside the file it names.
TEST_F (RememberedChoices, HostFoldersFromTheRegistry)
{
    Registry::setValue ("HKEY_CURRENT_USER\\Software\\VST\\VSTPluginsPath", "D:\\Audio\\VST");
    EXPECT_EQ (folder (*openScreen(), 0), "D:/Audio/VST/");

    Registry::setValue ("HKEY_CURRENT_USER\\Software\\VST\\VSTPluginsPath", "D:\\Audio\\VST\\");
    EXPECT_EQ (folder (*openScreen(), 0), "D:/Audio/VST//");

    // Without a VST folder value, the host's own plug-in folder if it exists.
    Registry::setValue ("HKEY_CURRENT_USER\\Software\\VST\\VSTPluginsPath", "");
    // The registry value names an executable inside this folder, and the plug-in folder is looked
    // for below it.
    const auto host = sandbox.folder ("FL Studio 20");
    Registry::setValue ("HKEY_CURRENT_USER\\Software\\Image-Line\\Shared\\Paths\\FL Studio",
                        host.getChildFile ("FL.exe").getFullPathName());
    // The host folder exists but has no Plugins/VST yet, so the default folder stays.
    EXPECT_EQ (folder (*openScreen(), 0), programFiles + "/VstPlugins");

    sandbox.folder ("FL Studio 20/Plugins/VST");
    EXPECT_EQ (folder (*openScreen(), 0), host.getFullPathName() + "/Plugins/VST/");
}

// An XML file whose root has another tag is still read: no fallback happens, and the tag is kept
// as written.
TEST_F (RememberedChoices, ForeignRootTagIsUsed)
{
    juce::StringPairArray a;
    a.set ("InstallDir", "F:\\Tools\\Sorna\\");
    remember (a, "SomethingElse");

    auto screen = openScreen();
    EXPECT_FALSE (screen->getProperties().isUsingRegistryFallback());
    EXPECT_EQ (screen->getStandaloneFolderEditor().getText(), "F:\\Tools\\Sorna\\");
    EXPECT_EQ (screen->getProperties().getRootElement()->getTagName(), "SomethingElse");
}
