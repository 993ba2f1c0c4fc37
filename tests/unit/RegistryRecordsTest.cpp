/*
 * Tests RegistryRecords against the file that Registry::standInFile names, with a fresh Sandbox in
 * each test, reading values back through Registry::getValue and the raw text of a key through
 * keyLines. writeUninstallEntry fills the versioned uninstall key with twelve text values in a
 * fixed order, writeEstimatedSize stores the size as a dword, and registerPresetFileType writes
 * four class keys under the current user. The tests pin the order and escaping of lines, how a
 * second write treats values already there, and that a failed write is reported.
 */
#include <gtest/gtest.h>
#include "install/RegistryRecords.h"
#include "platform/Registry.h"
#include "tests/support/Sandbox.h"

using juce::File;
using juce::String;
using juce::StringArray;

namespace
{
    // A value path appends a name to this key, and a path ending in a backslash names the key's
    // default value; keyLines needs the key without its final backslash, hence dropLastCharacters
    // (1).
    const String uninstallKey ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sorna1.8\\");

    // The lines of one key in the stand-in's file, from its "[key]" line to the blank line after it.
    StringArray keyLines (const String& key)
    {
        const auto text = Registry::standInFile().loadFileAsString();
        const auto lines = StringArray::fromLines (text);
        StringArray result;

        // If the key is absent, indexOf gives -1 and the loop never runs, so the result is empty;
        // otherwise it stops at the first empty line or at the end of the text.
        for (int i = lines.indexOf ("[" + key + "]"); i >= 0 && i < lines.size() && lines[i].isNotEmpty(); ++i)
            result.add (lines[i]);

        return result;
    }

    String today()
    {
        // Local date as YYYYMMDD, the form InstallDate is compared in.
        return juce::Time::getCurrentTime().formatted ("%Y%m%d");
    }
}

TEST (RegistryRecords, UninstallKeyIsNamedAfterProductAndVersion)
{
    EXPECT_EQ (RegistryRecords::uninstallKeyPath(), uninstallKey);
}

TEST (RegistryRecords, UninstallEntryHasTwelveTextValuesInOrder)
{
    Sandbox sandbox;
    const String folder ("C:\\Program Files (x86)\\Kestrune\\Sorna\\");

    // An earlier installation's size, in the text form that Programs and Features ignores.
    ASSERT_TRUE (Registry::setValue (uninstallKey + "EstimatedSize", "15000"));

    // Taking the date before and after the write lets the check pass if midnight falls between
    // them.
    const auto before = today();
    RegistryRecords::writeUninstallEntry (folder);
    const auto after = today();

    const auto installDate = Registry::getValue (uninstallKey + "InstallDate");
    EXPECT_TRUE (installDate == before || installDate == after) << installDate;

    // The header and twelve values in export form, with backslashes doubled and inner quotes
    // escaped. The EstimatedSize text set above is not among them, so writing the entry must
    // remove it.
    const StringArray expected {
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sorna1.8]",
        "\"DisplayName\"=\"Sorna 1.8\"",
        "\"DisplayIcon\"=\"C:\\\\Program Files (x86)\\\\Kestrune\\\\Sorna\\\\Sorna.exe\"",
        "\"DisplayVersion\"=\"1.8\"",
        "\"Contact\"=\"\"",
        "\"HelpLink\"=\"\"",
        "\"InstallDate\"=\"" + installDate + "\"",
        "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Kestrune\\\\Sorna\\\\\"",
        "\"NoModify\"=\"1\"",
        "\"NoRepair\"=\"1\"",
        "\"Publisher\"=\"Kestrune, Inc.\"",
        "\"UninstallString\"=\"\\\"C:\\\\Program Files (x86)\\\\Kestrune\\\\Sorna\\\\Uninstall.exe\\\"\"",
        "\"QuietUninstallString\"=\"\\\"C:\\\\Program Files (x86)\\\\Kestrune\\\\Sorna\\\\Uninstall.exe\\\" /S\"",
    };

    EXPECT_EQ (keyLines (uninstallKey.dropLastCharacters (1)).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // Read back through getValue, the same values appear without the export escaping.
    EXPECT_EQ (Registry::getValue (uninstallKey + "UninstallString"), "\"" + folder + "Uninstall.exe\"");
    EXPECT_EQ (Registry::getValue (uninstallKey + "QuietUninstallString"), "\"" + folder + "Uninstall.exe\" /S");
    EXPECT_EQ (Registry::getValue (uninstallKey + "DisplayIcon"), folder + "Sorna.exe");
}

TEST (RegistryRecords, EstimatedSizeIsTheBytesPlacedInKibRoundedUpAsANumber)
{
    Sandbox sandbox;
    RegistryRecords::writeUninstallEntry ("C:\\Sorna\\");

    // Bytes are divided by 1024 and rounded up: 1025 gives 2, and 41169814 / 1024 is about
    // 40204.9, giving 40205, stored as dword 00009d0d. Negative sizes store 0, and anything beyond
    // 32 bits stores ffffffff, which getValue gives back as "-1".
    const struct { juce::int64 bytes; const char* kib; const char* stored; } sizes[] = {
        { 0,                    "0",     "dword:00000000" },
        { 1,                    "1",     "dword:00000001" },
        { 1024,                 "1",     "dword:00000001" },
        { 1025,                 "2",     "dword:00000002" },
        { 41169814,             "40205", "dword:00009d0d" },     // the demo payload, unpacked
        { -5,                   "0",     "dword:00000000" },
        { (juce::int64) 1 << 60, "-1",   "dword:ffffffff" },     // beyond 32 bits: the largest number
    };

    for (auto& size : sizes)
    {
        ASSERT_TRUE (RegistryRecords::writeEstimatedSize (size.bytes)) << size.bytes;
        EXPECT_EQ (Registry::getValue (uninstallKey + "EstimatedSize"), size.kib) << size.bytes;
        EXPECT_TRUE (keyLines (uninstallKey.dropLastCharacters (1)).contains (String ("\"EstimatedSize\"=") + size.stored))
            << size.bytes;
    }
}

TEST (RegistryRecords, EmptyFolderStillGivesAnEntry)
{
    Sandbox sandbox;
    // A folder of a single backslash still yields paths by appending names to it.
    RegistryRecords::writeUninstallEntry ("\\");

    EXPECT_EQ (Registry::getValue (uninstallKey + "DisplayIcon"), "\\Sorna.exe");
    EXPECT_EQ (Registry::getValue (uninstallKey + "InstallLocation"), "\\");
    EXPECT_EQ (Registry::getValue (uninstallKey + "UninstallString"), "\"\\Uninstall.exe\"");
    EXPECT_EQ (Registry::getValue (uninstallKey + "QuietUninstallString"), "\"\\Uninstall.exe\" /S");
    // Thirteen lines: the header and the twelve values.
    EXPECT_EQ (keyLines (uninstallKey.dropLastCharacters (1)).size(), 13);
}

TEST (RegistryRecords, InstallingAgainRewritesTheSameKeyAndLeavesOthersAlone)
{
    Sandbox sandbox;
    const String olderKey ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sorna1.7\\");
    ASSERT_TRUE (Registry::setValue (olderKey + "InstallLocation", "C:\\Old\\"));
    ASSERT_TRUE (Registry::setValue (uninstallKey + "InstallDate", "1"));
    ASSERT_TRUE (Registry::setValue (uninstallKey + "Comments", "left by someone else"));

    RegistryRecords::writeUninstallEntry ("C:\\First\\");
    RegistryRecords::writeUninstallEntry ("D:\\Second\\");

    EXPECT_EQ (Registry::getValue (uninstallKey + "InstallLocation"), "D:\\Second\\");
    EXPECT_NE (Registry::getValue (uninstallKey + "InstallDate"), "1");
    EXPECT_EQ (Registry::getValue (uninstallKey + "Comments"), "left by someone else");
    EXPECT_EQ (Registry::getValue (olderKey + "InstallLocation"), "C:\\Old\\");
    // Fourteen lines: the header, the twelve values and the Comments value written by someone
    // else, so a second write replaces the entry's own values, keeps foreign ones and leaves the
    // older version's key alone.
    EXPECT_EQ (keyLines (uninstallKey.dropLastCharacters (1)).size(), 14);
}

TEST (RegistryRecords, PresetFileTypeOpensWithTheQuotedExecutable)
{
    Sandbox sandbox;
    const auto executable = sandbox.folder ("Program Files/Kestrune/Sorna").getChildFile ("Sorna.exe");
    const auto path = executable.getFullPathName();
    // The path must contain a blank so the quoting of the command and icon is actually put to the
    // test.
    ASSERT_TRUE (path.containsChar (' '));

    EXPECT_TRUE (RegistryRecords::registerPresetFileType (executable));

    const String classes ("HKEY_CURRENT_USER\\Software\\Classes\\");
    EXPECT_EQ (Registry::getValue (classes + ".srn\\"), "SornaPreset");
    EXPECT_EQ (Registry::getValue (classes + "SornaPreset\\"), "Sorna Preset");
    EXPECT_EQ (Registry::getValue (classes + "SornaPreset\\shell\\open\\command\\"), "\"" + path + "\" \"%1\"");
    EXPECT_EQ (Registry::getValue (classes + "SornaPreset\\DefaultIcon\\"), path + ",-101");

    // Written in this order, each as its key's default value.
    const auto text = Registry::standInFile().loadFileAsString();
    const StringArray keys { ".srn", "SornaPreset", "SornaPreset\\shell\\open\\command", "SornaPreset\\DefaultIcon" };
    int previous = -1;

    for (auto& key : keys)
    {
        // Each key header must be followed at once by its default value after CRLF; a missing key
        // gives -1, which fails against the previous position.
        const auto at = text.indexOf ("[" + classes + key + "]\r\n@=");
        EXPECT_GT (at, previous) << key;
        previous = at;
    }

    // A later installation points the type to its own executable.
    const auto moved = sandbox.folder ("Elsewhere").getChildFile ("Sorna.exe");
    EXPECT_TRUE (RegistryRecords::registerPresetFileType (moved));
    EXPECT_EQ (Registry::getValue (classes + "SornaPreset\\shell\\open\\command\\"),
               "\"" + moved.getFullPathName() + "\" \"%1\"");
    EXPECT_EQ (Registry::getValue (classes + "SornaPreset\\DefaultIcon\\"), moved.getFullPathName() + ",-101");
}

TEST (RegistryRecords, PresetFileTypeReportsAFailedWrite)
{
    Sandbox sandbox;
    // Creating a file inside the registry file's path turns that path into a folder, so no
    // registry file can be written there.
    Registry::standInFile().getChildFile ("in the way").create();

    EXPECT_FALSE (RegistryRecords::registerPresetFileType (File ("/opt/Kestrune/Sorna/Sorna.exe")));
    // getValue returns the given default "none" when the value is absent, showing nothing was
    // written.
    EXPECT_EQ (Registry::getValue ("HKEY_CURRENT_USER\\Software\\Classes\\.srn\\", "none"), "none");
}
