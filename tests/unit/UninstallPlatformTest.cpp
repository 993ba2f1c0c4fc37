#include <gtest/gtest.h>
#include "platform/Registry.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ShellLinks.h"

// What the uninstaller relies on below its own logic: deleting registry records, reading
// shortcuts back.
namespace
{
    using juce::String;

    // A path ending in a backslash names a key's default value; otherwise its last part is the
    // value name.
    const String uninstallKey ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

    // Reads the literal's bytes as UTF-8, so non-ASCII paths are not taken in the default char
    // encoding.
    String utf8 (const char* text)  { return String (juce::CharPointer_UTF8 (text)); }
}

TEST (RegistryDelete, AKeyGoesWithItsSubkeysAndEveryDefinitionWhileNeighboursStay)
{
    Sandbox sandbox;

    ASSERT_TRUE (Registry::setValue (uninstallKey + "Sorna1.8\\DisplayName", "Sorna 1.8"));
    ASSERT_TRUE (Registry::setValue (uninstallKey + "Sorna1.8\\Sub\\Deeper\\", "x"));
    // This key shares the prefix "Sorna1.8", so a delete that matched by text prefix alone,
    // without the separator, would take it too.
    ASSERT_TRUE (Registry::setValue (uninstallKey + "Sorna1.80\\DisplayName", "a neighbour with a longer name"));
    ASSERT_TRUE (Registry::setValue (uninstallKey + "Other\\DisplayName", "Other"));

    // A second block of the same key, as a hand-edited or merged file can hold.
    const auto file = Registry::standInFile();
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    juce::MemoryOutputStream more;
    more.write (bytes.getData(), bytes.getSize());
    more.writeText ("[hklm\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\sorna1.8]\r\n\"Extra\"=\"1\"\r\n\r\n",
                    true, false, nullptr);
    file.replaceWithData (more.getData(), more.getDataSize());
    ASSERT_EQ (Registry::getValue (uninstallKey + "Sorna1.8\\Extra"), "1");

    EXPECT_TRUE (Registry::deleteKey (uninstallKey + "Sorna1.8\\"));
    EXPECT_EQ (Registry::getValue (uninstallKey + "Sorna1.8\\DisplayName", "<gone>"), "<gone>");
    EXPECT_EQ (Registry::getValue (uninstallKey + "Sorna1.8\\Extra", "<gone>"), "<gone>");
    EXPECT_EQ (Registry::getValue (uninstallKey + "Sorna1.8\\Sub\\Deeper\\", "<gone>"), "<gone>");
    EXPECT_EQ (Registry::getValue (uninstallKey + "Sorna1.80\\DisplayName"), "a neighbour with a longer name");
    EXPECT_EQ (Registry::getValue (uninstallKey + "Other\\DisplayName"), "Other");

    // Gone already, or never there: true, and nothing is written.
    const auto written = file.getLastModificationTime();
    // Gives a rewrite time to show as a later modification time, so an unchanged time really means
    // nothing was written.
    juce::Thread::sleep (20);
    // Without the trailing backslash the path still names the key.
    EXPECT_TRUE (Registry::deleteKey (uninstallKey + "Sorna1.8"));
    EXPECT_EQ (file.getLastModificationTime(), written);

    // A hive alone is refused.
    EXPECT_FALSE (Registry::deleteKey ("HKEY_CURRENT_USER\\"));
    // The refused hive delete left the records below it alone.
    EXPECT_EQ (Registry::getValue (uninstallKey + "Other\\DisplayName"), "Other");
}

TEST (RegistryDelete, OneValueGoesAndAMissingFileIsNotCreated)
{
    Sandbox sandbox;
    const String classes ("HKEY_CURRENT_USER\\Software\\Classes\\");

    EXPECT_TRUE (Registry::deleteValue (classes + ".srn\\"));
    EXPECT_TRUE (Registry::deleteKey (classes + ".srn\\"));
    EXPECT_FALSE (Registry::standInFile().exists());

    ASSERT_TRUE (Registry::setValue (classes + ".srn\\", "SornaPreset"));
    ASSERT_TRUE (Registry::setValue (classes + ".srn\\Content Type", "text/plain"));

    EXPECT_TRUE (Registry::deleteValue (classes + ".srn\\"));
    EXPECT_EQ (Registry::getValue (classes + ".srn\\", "<gone>"), "<gone>");
    EXPECT_EQ (Registry::getValue (classes + ".srn\\Content Type"), "text/plain");
    EXPECT_TRUE (Registry::deleteValue (classes + ".srn\\Not There"));
    // A path with no known hive is refused.
    EXPECT_FALSE (Registry::deleteValue ("NOHIVE\\x"));
}

TEST (ShellLinkTarget, ReadsBackWhatIsWrittenAndNothingFromWhatIsNoLink)
{
    Sandbox sandbox;
    String errors;

    const auto wideTarget = sandbox.home().getChildFile (utf8 ("Programmes d\xc3\xa9mo/\xd0\x9f\xd1\x80\xd0\xbe/Sorna.exe")).getFullPathName();
    const auto wideLink = sandbox.desktop().getChildFile ("Wide.lnk");
    ASSERT_EQ (placeShellLink (wideTarget, wideLink, "d", "w", wideTarget, errors), 0);
    EXPECT_EQ (getShellLinkTarget (wideLink), wideTarget);

    const auto plainTarget = sandbox.home().getChildFile ("Programs/Sorna.exe").getFullPathName();
    const auto plainLink = sandbox.desktop().getChildFile ("Plain.lnk");
    ASSERT_EQ (placeShellLink (plainTarget, plainLink, {}, {}, {}, errors), 0);
    EXPECT_EQ (getShellLinkTarget (plainLink), plainTarget);

    // A link to a Windows path keeps it as it is.
    const auto windowsLink = sandbox.desktop().getChildFile ("Windows.lnk");
    ASSERT_EQ (placeShellLink ("C:\\Program Files (x86)\\Kestrune\\Sorna\\Sorna.exe", windowsLink, {}, {}, {}, errors), 0);
    EXPECT_EQ (getShellLinkTarget (windowsLink), "C:\\Program Files (x86)\\Kestrune\\Sorna\\Sorna.exe");

    // A target that is no full path is kept as the way from the link to it.
    const auto relativeLink = sandbox.desktop().getChildFile ("Relative.lnk");
    ASSERT_EQ (placeShellLink ("../Programs/Sorna.exe", relativeLink, {}, {}, {}, errors), 0);
    // The relative target resolves from the link's folder, so this passes only when the desktop
    // sits directly in the home folder.
    EXPECT_EQ (getShellLinkTarget (relativeLink), plainTarget);
    EXPECT_EQ (errors, String());

    EXPECT_EQ (getShellLinkTarget (sandbox.desktop().getChildFile ("Missing.lnk")), String());
    const auto text = sandbox.desktop().getChildFile ("Text.lnk");
    // The text is long enough to get past a length check, so it must be rejected by what it holds.
    text.replaceWithText ("not a link at all, but long enough to pass for a header of one, or nearly so.......");
    EXPECT_EQ (getShellLinkTarget (text), String());

    // Every cut-short copy of a real link reads as nothing or as the target, never beyond the bytes.
    juce::MemoryBlock whole;
    wideLink.loadFileAsData (whole);
    const auto cut = sandbox.desktop().getChildFile ("Cut.lnk");

    // Every length from 0 up to one byte short of the whole file is tried. Each must give empty or
    // the full target, so reads are checked against the file's size.
    for (size_t size = 0; size < whole.getSize(); ++size)
    {
        cut.replaceWithData (whole.getData(), size);
        const auto target = getShellLinkTarget (cut);
        EXPECT_TRUE (target.isEmpty() || target == wideTarget) << size << ": " << target;
    }
}
