/*
 * Runs the install job end to end through JobFixture and checks what it leaves behind: files
 * compared with the payload, saved properties, registry values, the desktop shortcut, progress
 * statuses and errorText. Each test first changes the fixture's options, progress, folders or
 * temporaryParent, then calls runJob. runJob returns false when progress.stopAtPoint stops the job
 * at one of its stop points. runJob does not reset errorText, so a test that runs the job twice
 * either clears it or expects the lines of both runs.
 */
#include <gtest/gtest.h>

#include "product/Product.h"
#include "install/InstallJob.h"
#include "install/InstallProperties.h"
#include "install/RegistryRecords.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "tests/support/JobFixture.h"

#include <sys/stat.h>

namespace
{
    using juce::File;
    using juce::String;

    // Folders are saved and registered with a trailing separator, so expected values append sep;
    // with an empty folder the saved value is sep alone.
    const String sep = File::getSeparatorString();

    using InstallJobTest = JobFixture;

    // Returns the file's permission bits, or -1 when lstat fails, so a missing file never equals
    // an expected mode such as 0700.
    int modeOf (const File& file)
    {
        struct stat info {};
        // lstat reads a link itself rather than its target; masking with 07777 keeps the
        // permission, setuid, setgid and sticky bits and drops the file type bits.
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }
}

TEST_F (InstallJobTest, CleanRunInstallsEverythingAndLeavesNoTrace)
{
    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");

   #if SORNA_DEMO_PAYLOAD
    // With the demo payload the preset count is pinned at 275, so a payload that lost presets
    // fails here even though the next check only compares the installed count with the payload's.
    EXPECT_EQ (payload.countFilesBelow ("data/presets/"), 275);
   #endif
    EXPECT_EQ (contentFolder().getChildFile ("presets").findChildFiles (File::findFiles, true).size(),
               payload.countFilesBelow ("data/presets/"));
    // differencesBelow yields one line per file that differs, so an empty joined string means each
    // file under that payload folder arrived unchanged.
    EXPECT_EQ (payload.differencesBelow ("data/presets/", contentFolder().getChildFile ("presets")).joinIntoString ("\n"), String());
    EXPECT_EQ (payload.differencesBelow ("data/mesh/", contentFolder().getChildFile ("mesh")).joinIntoString ("\n"), String());
    EXPECT_EQ (payload.differencesBelow ("data/tutorials/", contentFolder().getChildFile ("tutorials")).joinIntoString ("\n"), String());
   #if SORNA_DEMO_PAYLOAD
    EXPECT_TRUE (contentFolder().getChildFile ("mesh/ir/Instrument").isDirectory());
   #endif
    // Empty folders under data/ hold no files, so only this check catches one that was never
    // created.
    EXPECT_EQ (payload.missingFoldersBelow ("data/", contentFolder()).joinIntoString ("\n"), String());

    EXPECT_TRUE (payload.matches (plugins32.getChildFile ("Sorna.dll"), "Sorna.dll"));
    EXPECT_TRUE (payload.matches (plugins3.getChildFile ("Sorna.vst3"), "Sorna.vst3"));
    EXPECT_TRUE (payload.matches (standalone.getChildFile ("Sorna.exe"), "Sorna.exe"));
    EXPECT_TRUE (payload.matches (standalone.getChildFile ("ipp_srn.dll"), "ipp_srn.dll"));
    EXPECT_TRUE (payload.matches (standalone.getChildFile ("ipp_srn64.dll"), "ipp_srn64.dll"));
    EXPECT_TRUE (payload.matches (standalone.getChildFile ("Uninstall.exe"), "Uninstall.exe"));
    EXPECT_EQ (payload.damagedFilesIn (contentFolder(), "data/", errorText).joinIntoString ("\n"), String());

    // After a clean run the folder the payload was unpacked into is gone.
    EXPECT_FALSE (temporaryFolder().exists());
    EXPECT_TRUE (sandbox.desktop().getChildFile ("Sorna.lnk").existsAsFile());

    const auto s = standalone.getFullPathName() + sep;
    EXPECT_EQ (saved ("InstalledVersion"), "1.8");
    EXPECT_EQ (saved ("ContentDir"), contentFolder().getFullPathName() + sep);
    EXPECT_EQ (saved ("InstallDir"), s);
    EXPECT_EQ (saved ("PluginInstallDir"), plugins32.getFullPathName() + sep);
    EXPECT_EQ (saved ("FormatA"), "vst32");
    // The fixture's second default row writes neither PluginInstallDir2 nor FormatB, while the
    // third row's keys still carry its own position, 3 and C.
    EXPECT_EQ (saved ("PluginInstallDir2"), "<absent>");
    EXPECT_EQ (saved ("FormatB"), "<absent>");
    EXPECT_EQ (saved ("PluginInstallDir3"), plugins3.getFullPathName() + sep);
    EXPECT_EQ (saved ("FormatC"), "vst3_32");

    const auto key = RegistryRecords::uninstallKeyPath();
    EXPECT_EQ (Registry::getValue (key + "DisplayName"), "Sorna 1.8");
    EXPECT_EQ (Registry::getValue (key + "InstallLocation"), s);
    // The uninstaller path is quoted so a folder with spaces stays one argument; the open command
    // below quotes both the program and %1 for the same reason.
    EXPECT_EQ (Registry::getValue (key + "UninstallString"), "\"" + s + "Uninstall.exe\"");
    EXPECT_EQ (Registry::getValue ("HKEY_CURRENT_USER\\Software\\Classes\\.srn\\"), "SornaPreset");
    EXPECT_EQ (Registry::getValue ("HKEY_CURRENT_USER\\Software\\Classes\\SornaPreset\\shell\\open\\command\\"),
               "\"" + standalone.getChildFile ("Sorna.exe").getFullPathName() + "\" \"%1\"");

    // Progress ends at 0.99 and never reports 1.0.
    EXPECT_EQ (progress.values.getLast(), 0.99);
    EXPECT_FALSE (progress.values.contains (1.0));
    EXPECT_EQ (progress.statuses.joinIntoString ("|"),
               "Decompressing temporary files...|Creating content directory|Moving presets|"
               "Moving existing user meshes to user directory|Moving tutorial files|Copying plugin|Copying plugin|"
               "Moving executable|Copying dsp library|Copying dsp library (64 bit)|Copying uninstaller|"
               "Associating files|Cleaning up files...");
    // A full run passes four stop points, the same four that the stop test walks through one at a
    // time.
    EXPECT_EQ (progress.pointsSeen, 4);
}

TEST_F (InstallJobTest, OnlyThirtyTwoBitFormatsLeaveOutTheSixtyFourBitLibrary)
{
    // Row 1 gets format 1, the value that puts Sorna.dll into both folders in
    // TwoRowsWithTheSameFormatBothGetThePlugin. That leaves only 32-bit formats, so the 64-bit DSP
    // library and its status are skipped while the 32-bit library is still copied.
    options.pluginRows.getReference (1).format = 1;
    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");
    EXPECT_TRUE (standalone.getChildFile ("ipp_srn.dll").existsAsFile());
    EXPECT_FALSE (standalone.getChildFile ("ipp_srn64.dll").exists());
    EXPECT_FALSE (progress.statuses.contains ("Copying dsp library (64 bit)"));
}

TEST_F (InstallJobTest, EmptyStandaloneFolderSkipsTheProgramButKeepsItsRecords)
{
    // With no programs folder and no plug-in rows nothing runnable is placed, yet the records are
    // built from the empty path: InstallDir becomes sep and DisplayIcon becomes sep plus the
    // program name. The file association and the shortcut, which point at the program, are left
    // out.
    options.standaloneFolder = {};
    options.pluginRows.clearQuick();
    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");
    EXPECT_EQ (saved ("InstallDir"), sep);
    EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayIcon"), sep + "Sorna.exe");
    EXPECT_EQ (Registry::getValue ("HKEY_CURRENT_USER\\Software\\Classes\\.srn\\"), "");
    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists());
    EXPECT_FALSE (progress.statuses.contains ("Moving executable"));
}

TEST_F (InstallJobTest, OneLetterFoldersAndARowWithoutFormat)
{
    options.standaloneFolder = "D";                                   // relative: the current folder
    sandbox.folder ("D");                                             // created by the screen's checks
    options.pluginRows.clearQuick();
    options.pluginRows.add ({ "E", 1 });                              // "E" + separator: too short, skipped
    options.pluginRows.add ({ plugins32.getFullPathName(), 0 });      // no format: nothing to copy
    ASSERT_TRUE (runJob());

    EXPECT_TRUE (sandbox.home().getChildFile ("D/Sorna.exe").existsAsFile());
    EXPECT_FALSE (sandbox.home().getChildFile ("E").exists());
    // Saved keys follow row position: the skipped first row leaves PluginInstallDir absent, the
    // second row writes PluginInstallDir2, and its format 0 is saved as an empty FormatB.
    EXPECT_EQ (saved ("PluginInstallDir"), "<absent>");
    EXPECT_EQ (saved ("PluginInstallDir2"), plugins32.getFullPathName() + sep);
    EXPECT_EQ (saved ("FormatB"), "");

    // The format-0 row still reaches the copy step and fails; its line names the unpack folder and
    // the target, and the report ends with the administrator hint.
    const auto copyLine = "Failed to copy " + temporaryFolder().getFullPathName() + " to " + plugins32.getFullPathName() + ".\n";
    EXPECT_TRUE (errorText.startsWith (copyLine)) << errorText;
    EXPECT_TRUE (errorText.endsWith (Product::administratorHint()));
    // After a failure the unpack folder is kept, and the failed copy leaves the user's target
    // folder in place.
    EXPECT_TRUE (temporaryFolder().isDirectory());
    EXPECT_TRUE (plugins32.isDirectory()) << "the failed copy removed the user's folder";
}

TEST_F (InstallJobTest, StopAtEachPointKeepsWhatWasDoneRemovesWhatItUnpackedAndSavesNothing)
{
    // Each stop point gets a fresh Sandbox, properties loaded from its application data folder and
    // a reset progress, so no iteration sees another's files, records or messages.
    for (int point = 1; point <= 4; ++point)
    {
        SCOPED_TRACE (point);
        Sandbox inner;
        properties = std::make_unique<InstallProperties> (SpecialFolders::applicationData());
        properties->loadProperties();
        progress = {};
        progress.stopAtPoint = point;
        errorText.clear();

        EXPECT_FALSE (runJob());
        EXPECT_EQ (progress.pointsSeen, point);
        // The uninstall record exists even when stopping at point 1, so it is written before the
        // first stop point.
        EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName"), "Sorna 1.8");
        // Whatever the stop point, the unpack folder is removed, TEMP is left empty and
        // install.xml is never saved.
        EXPECT_FALSE (temporaryFolder().exists()) << "a later run unpacks into a new folder";
        EXPECT_EQ (inner.temp().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_FALSE (inner.appData().getChildFile ("Kestrune/Sorna/install.xml").exists());
        // Each later point adds one step's result: the content folder from point 2, the presets
        // from point 3 and the plug-in from point 4.
        EXPECT_EQ (inner.documents().getChildFile ("Kestrune/Sorna").isDirectory(), point >= 2);
        EXPECT_EQ (inner.documents().getChildFile ("Kestrune/Sorna/presets").isDirectory(), point >= 3);
        EXPECT_EQ (plugins32.getChildFile ("Sorna.dll").existsAsFile(), point >= 4);
        // A stop is not a failure, so the administrator hint is never added.
        EXPECT_FALSE (errorText.contains ("administrator"));
        // plugins32 belongs to the fixture, not to the inner sandbox, so the plug-in copied at
        // point 4 is deleted before the next iteration checks it is absent.
        plugins32.getChildFile ("Sorna.dll").deleteFile();
    }
}

TEST_F (InstallJobTest, ARunAfterAStopAddsItsLinesToTheEarlierOnes)
{
    // Format 0 on the first row makes its copy fail, as in OneLetterFoldersAndARowWithoutFormat,
    // and stopping at point 4 ends this first run after that failure.
    options.pluginRows.getReference (0).format = 0;
    progress.stopAtPoint = 4;
    EXPECT_FALSE (runJob());
    const auto firstRun = errorText;
    ASSERT_TRUE (firstRun.startsWith ("Failed to copy "));

    const auto firstFolder = temporaryFolder().getFullPathName();

    // Only progress is reset and errorText is kept, so the second run's lines follow the first
    // run's.
    progress = {};
    EXPECT_TRUE (runJob());
    EXPECT_NE (temporaryFolder().getFullPathName(), firstFolder);
    // The second run fails the same copy from its own new unpack folder, so its lines repeat the
    // first run's with the folder path swapped.
    EXPECT_TRUE (errorText.startsWith (firstRun + firstRun.replace (firstFolder, temporaryFolder().getFullPathName()))) << errorText;
    EXPECT_TRUE (errorText.endsWith (Product::administratorHint()));
    // Properties are saved because this run reaches its end despite the failed copy.
    EXPECT_TRUE (savedProperties().existsAsFile());
}

// Without a folder of its own the job reads nothing, from that name or any other: one line
// says why, nothing is placed, and what needs no file is still done.
TEST_F (InstallJobTest, AFolderOfItsOwnThatCannotBeMadeStopsEveryStepThatReadsFromIt)
{
    const String inTheWay ("a file where the temporary folder should be");
    // temporaryParent is where the job makes its own folder; a plain file at that path makes
    // creating the folder fail.
    temporaryParent = sandbox.temp().getChildFile ("not a folder");
    temporaryParent.replaceWithText (inTheWay);
    // runJob still returns true because nothing stopped the job; the failure shows only in
    // errorText.
    ASSERT_TRUE (runJob());

    EXPECT_TRUE (temporaryFolder().isAChildOf (temporaryParent));
    // The report is exactly one line plus the administrator hint, so no step that reads from the
    // folder added a line of its own.
    EXPECT_EQ (errorText, "Could not decompress files to temporary directory: Failed to create target folder: "
                              + temporaryFolder().getFullPathName() + "\n" + Product::administratorHint());
    EXPECT_EQ (temporaryParent.loadFileAsString(), inTheWay);

    // No program, library, plug-in or preset reached any target folder.
    for (auto& folder : { standalone, plugins32, plugins3, contentFolder() })
        EXPECT_EQ (folder.findChildFiles (File::findFiles, true, "*.exe;*.dll;*.vst3;*.srn").size(), 0) << folder.getFullPathName();

    // The shortcut is left out, while the saved properties and the uninstall record, which need no
    // unpacked file, are still written.
    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists());
    EXPECT_EQ (saved ("InstalledVersion"), "1.8");
    EXPECT_EQ (saved ("PluginInstallDir"), plugins32.getFullPathName() + sep);
    EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName"), "Sorna 1.8");
}

TEST_F (InstallJobTest, TwoRowsWithTheSameFormatBothGetThePlugin)
{
    // The first and third rows now both carry format 1, so the same payload entry, Sorna.dll, is
    // placed in both folders.
    options.pluginRows.getReference (2).format = 1;
    ASSERT_TRUE (runJob());
    EXPECT_TRUE (payload.matches (plugins32.getChildFile ("Sorna.dll"), "Sorna.dll"));
    EXPECT_TRUE (payload.matches (plugins3.getChildFile ("Sorna.dll"), "Sorna.dll"));
}

// Whichever way a file arrives (moved, hard linked, or copied as on Windows and across disks),
// it carries the time stamp of its payload entry, as the system's own copy would keep it.
TEST_F (InstallJobTest, EveryInstalledFileKeepsItsEntrysTime)
{
    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");
    // Without this guard an empty misdated list could only mean that nothing was installed.
    ASSERT_TRUE (payload.matches (plugins32.getChildFile ("Sorna.dll"), "Sorna.dll")) << "nothing was copied";
    EXPECT_EQ (payload.misdatedAfterJob (options, contentFolder()).joinIntoString ("\n"), String());

    // The content copied into the documents folder instead of linked.
    const FolderOnAnotherFileSystem elsewhere (sandbox.documents());

    // When no second file system is available, the copying half is skipped rather than failed.
    if (! elsewhere.ready())
        GTEST_SKIP() << "no room on /dev/shm";

    // errorText accumulates across runs, so it is cleared before the second run over the existing
    // install.
    errorText.clear();
    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");
    ASSERT_EQ (payload.differencesBelow ("data/", contentFolder()).joinIntoString ("\n"), String());
    EXPECT_EQ (payload.misdatedAfterJob (options, contentFolder()).joinIntoString ("\n"), String());
}

// A folder or link prepared where a careless installer would unpack is never used: the job
// unpacks into a new folder only its owner can change, and the programs it moves out of it
// stay readable and runnable by every user.
TEST_F (InstallJobTest, UnpacksIntoANewPrivateFolderNeverThroughOnePreparedForIt)
{
    // A folder holding one canary file is linked at TEMP/Sorna, a name an installer could choose,
    // so any write through that link would show in it.
    const auto elsewhere = sandbox.folder ("elsewhere");
    elsewhere.getChildFile ("canary").replaceWithText ("canary");
    ASSERT_TRUE (elsewhere.createSymbolicLink (sandbox.temp().getChildFile ("Sorna"), true));

    // A failure keeps the folder for a look; then a clean run removes its own.
    plugins3.deleteRecursively();
    // A file where the VST3 folder should be makes one step fail, so the unpack folder is kept.
    plugins3.replaceWithText ("a file where the VST3 folder should be");
    ASSERT_TRUE (runJob());
    ASSERT_TRUE (errorText.isNotEmpty());
    const auto kept = temporaryFolder();
    EXPECT_TRUE (kept.isAChildOf (sandbox.temp()));
    // The kept folder lies under TEMP, has mode 0700 so only its owner can use it, and still holds
    // the VST3 that could not be placed.
    EXPECT_EQ (modeOf (kept), 0700);
    EXPECT_TRUE (kept.getChildFile ("Sorna.vst3").existsAsFile());

    // Masking with 0555 checks that owner, group and others can all read and run each program,
    // whatever its write bits are.
    for (auto program : { "Sorna.exe", "Uninstall.exe" })
        EXPECT_EQ (modeOf (standalone.getChildFile (program)) & 0555, 0555) << program;

    plugins3.deleteFile();
    plugins3.createDirectory();
    errorText.clear();
    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");
    // The clean run unpacks into a folder other than the kept one and removes it at the end.
    EXPECT_NE (temporaryFolder(), kept);
    EXPECT_FALSE (temporaryFolder().exists());

    // The planted link still leads to elsewhere, which holds only its canary, unchanged.
    EXPECT_EQ (sandbox.temp().getChildFile ("Sorna").getLinkedTarget(), elsewhere);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (File::findFilesAndDirectories), 1);
    EXPECT_EQ (elsewhere.getChildFile ("canary").loadFileAsString(), "canary");
}

// The job's folder is held from the moment it is made: a link above it that is pointed at
// another folder of the same name afterwards (a TEMP the user controls) changes nothing that the
// job reads, installs or removes.
TEST_F (InstallJobTest, ALinkAboveItsFolderRepointedWhileItWorksChangesNothing)
{
    const auto first = sandbox.folder ("first"), second = sandbox.folder ("second");
    ASSERT_TRUE (sandbox.temp().deleteRecursively());
    // TEMP becomes a link to first, so the job's folder is made inside first.
    ASSERT_TRUE (first.createSymbolicLink (sandbox.temp(), true));

    // Once the payload is unpacked, the temporary folder leads to a twin with other programs.
    progress.onStatus = [&] (const String& status)
    {
        // "Creating content directory" is reported after unpacking, so at this status the job's
        // folder already exists and holds the payload.
        if (status != "Creating content directory")
            return;

        // Exactly one Sorna-* folder must exist in first; the twin takes the same name under
        // second, so the repointed TEMP leads to it by the same path.
        const auto made = first.findChildFiles (File::findDirectories, false, "Sorna-*");
        ASSERT_EQ (made.size(), 1);
        const auto twin = second.getChildFile (made[0].getFileName());
        ASSERT_TRUE (twin.getChildFile ("data/presets").createDirectory());

        // Five planted files stand where three programs, the plug-in and a preset would be read if
        // the job went back through the path.
        for (auto* name : { "Sorna.exe", "Uninstall.exe", "ipp_srn.dll", "Sorna.dll", "data/presets/Planted.srn" })
            ASSERT_TRUE (twin.getChildFile (name).replaceWithText ("planted"));

        // The link is swapped in place, so from here TEMP names second.
        ASSERT_TRUE (sandbox.temp().deleteFile());
        ASSERT_TRUE (second.createSymbolicLink (sandbox.temp(), true));
    };

    ASSERT_TRUE (runJob());
    EXPECT_EQ (errorText, "");

    // Each installed file matches the payload, not the planted text.
    for (auto* name : { "Sorna.exe", "Uninstall.exe", "ipp_srn.dll" })
        EXPECT_TRUE (payload.matches (standalone.getChildFile (name), name)) << name;

    EXPECT_TRUE (payload.matches (plugins32.getChildFile ("Sorna.dll"), "Sorna.dll"));
    EXPECT_FALSE (contentFolder().getChildFile ("presets/Planted.srn").exists());

    // The job removed its own folder, and nothing of the twin.
    EXPECT_EQ (first.getNumberOfChildFiles (File::findFilesAndDirectories), 0);
    // All five planted files are still in second, so the job removed nothing there.
    EXPECT_EQ (second.findChildFiles (File::findFiles, true).size(), 5);
}
