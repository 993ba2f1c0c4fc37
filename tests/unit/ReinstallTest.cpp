#include "install/InstallRecord.h"
#include "tests/support/JobFixture.h"
#include "tests/support/Snapshots.h"

// An installation over an earlier one, from a newer payload, with other plug-in folders: what
// the user changed stays, what is the installer's is brought up to date, what the earlier one
// placed and this one does not goes, and the record always says what is on disk.
namespace
{
    using juce::File;
    using juce::String;

    struct Reinstall : public JobFixture
    {
        juce::StringArray presets;      // the payload's first presets, by their entries
        File elsewhere;                 // the plug-in folder the second installation chooses

        void SetUp() override
        {
            JobFixture::SetUp();
            ASSERT_TRUE (runJob());
            ASSERT_EQ (errorText, String());
            presets = payload.fileEntriesBelow ("data/presets/");
            ASSERT_GE (presets.size(), 4);
        }

        File installed (const String& entry) const  { return contentFolder().getChildFile (entry.fromFirstOccurrenceOf ("data/", false, false)); }

        // The newer payload: two presets with new factory versions, one it no longer has. The
        // plug-ins go into another VST folder, and no longer into the VST3 one.
        juce::MemoryBlock newerPayload()
        {
            elsewhere = sandbox.home().getChildFile ("Other VstPlugins");
            options.pluginRows.getReference (0).folder = elsewhere.getFullPathName();
            options.pluginRows.getReference (2).folder = {};
            makeChosenFolders();
            return payload.variant ({ { presets[0], "factory preset, version 2" }, { presets[1], "factory preset, version 2" } },
                                    { presets[3] });
        }
    };

    struct Case
    {
        const char* what;
        std::function<void (Reinstall&)> before;
        std::function<void (Reinstall&, const juce::StringArray& kept)> after;
    };
}

TEST_F (Reinstall, KeepsWhatTheUserChangedAndLeavesNothingStale)
{
    const Case cases[] = {
        { "a changed preset is kept",
          [] (Reinstall& t) { ASSERT_TRUE (t.installed (t.presets[0]).replaceWithText ("the user's sound")); },
          [] (Reinstall& t, const juce::StringArray& kept)
          {
              EXPECT_EQ (t.installed (t.presets[0]).loadFileAsString(), "the user's sound");
              EXPECT_TRUE (kept.contains (t.installed (t.presets[0]).getFullPathName())) << kept.joinIntoString ("\n");
          } },
        { "an unchanged preset is replaced",
          {},
          [] (Reinstall& t, const juce::StringArray&) { EXPECT_EQ (t.installed (t.presets[1]).loadFileAsString(), "factory preset, version 2"); } },
        { "a deleted preset is restored",
          [] (Reinstall& t) { ASSERT_TRUE (t.installed (t.presets[2]).deleteFile()); },
          [] (Reinstall& t, const juce::StringArray&) { EXPECT_TRUE (t.payload.matches (t.installed (t.presets[2]), t.presets[2])); } },
        { "a preset only the earlier payload had is removed",
          {},
          [] (Reinstall& t, const juce::StringArray&) { EXPECT_FALSE (t.installed (t.presets[3]).exists()); } },
        { "the plug-in in a folder no longer chosen is removed, with the folder made for it",
          {},
          [] (Reinstall& t, const juce::StringArray&)
          {
              EXPECT_FALSE (t.plugins32.exists());
              EXPECT_TRUE (t.payload.matches (t.elsewhere.getChildFile ("Sorna.dll"), "Sorna.dll"));
          } },
        { "a changed plug-in of the earlier installation stays",
          [] (Reinstall& t) { ASSERT_TRUE (t.plugins3.getChildFile ("Sorna.vst3").replaceWithText ("patched by the user")); },
          [] (Reinstall& t, const juce::StringArray& kept)
          {
              EXPECT_EQ (t.plugins3.getChildFile ("Sorna.vst3").loadFileAsString(), "patched by the user");
              EXPECT_TRUE (kept.contains (t.plugins3.getChildFile ("Sorna.vst3").getFullPathName())) << kept.joinIntoString ("\n");
          } },
    };

    for (auto& c : cases)
        if (c.before)
            c.before (*this);

    const auto newer = newerPayload();
    InstallJob job (options, *properties, errorText, progress);
    job.setPayload (newer.getData(), newer.getSize());
    ASSERT_TRUE (job.run());
    EXPECT_EQ (errorText, String());
    EXPECT_EQ (job.getKeptFiles().size(), 2) << job.getKeptFiles().joinIntoString ("\n");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.after (*this, job.getKeptFiles());
    }

    // The record names what is there: what this run placed, and the files it kept.
    String problem;
    const auto record = InstallRecord::load (problem);
    ASSERT_TRUE (record.has_value()) << problem;
    EXPECT_NE (record->findFile (installed (presets[0])), nullptr);
    EXPECT_EQ (record->findFile (installed (presets[3])), nullptr);
    EXPECT_EQ (record->findFile (plugins32.getChildFile ("Sorna.dll")), nullptr);
    EXPECT_NE (record->findFile (elsewhere.getChildFile ("Sorna.dll")), nullptr);
    EXPECT_NE (record->findFile (plugins3.getChildFile ("Sorna.vst3")), nullptr);
    EXPECT_FALSE (record->folders.contains (plugins32));

    for (auto& file : record->files)
        EXPECT_TRUE (file.file.existsAsFile()) << file.file.getFullPathName();
}

// A run that stops part-way has placed some files and removed nothing yet: the record names the
// earlier installation's files and the new ones, all of them on disk.
TEST_F (Reinstall, AStoppedRunKeepsARecordOfWhatIsOnDisk)
{
    const auto newer = newerPayload();
    progress = {};
    progress.stopAtPoint = 3;
    InstallJob job (options, *properties, errorText, progress);
    job.setPayload (newer.getData(), newer.getSize());
    ASSERT_FALSE (job.run());

    String problem;
    const auto record = InstallRecord::load (problem);
    ASSERT_TRUE (record.has_value()) << problem;

    for (auto& file : record->files)
        EXPECT_TRUE (file.file.existsAsFile()) << file.file.getFullPathName();

    EXPECT_NE (record->findFile (plugins32.getChildFile ("Sorna.dll")), nullptr) << "an earlier file was dropped";
    EXPECT_NE (record->findFile (installed (presets[3])), nullptr) << "an earlier file was dropped";
    EXPECT_EQ (installed (presets[1]).loadFileAsString(), "factory preset, version 2") << "the content was not copied yet";
    EXPECT_NE (record->findFile (installed (presets[1])), nullptr);
    EXPECT_TRUE (record->findFile (installed (presets[1]))->matches (*installed (presets[1]).createInputStream()));
}

// The same version again over an intact installation is a repair: no failure, nothing kept, and
// the same files and folders, a deleted preset back and the payload's empty folders still there.
TEST_F (Reinstall, TheSameVersionAgainIsARepair)
{
    const auto installedTree = fileTree (sandbox.home(), true);
    ASSERT_TRUE (installed (presets[0]).deleteFile());

    progress = {};
    InstallJob job (options, *properties, errorText, progress);
    ASSERT_TRUE (job.run());
    EXPECT_EQ (errorText, String());
    EXPECT_TRUE (job.getKeptFiles().isEmpty()) << job.getKeptFiles().joinIntoString ("\n");
    EXPECT_EQ (asText (fileTree (sandbox.home(), true)), asText (installedTree));
    EXPECT_TRUE (payload.matches (installed (presets[0]), presets[0]));
}
