#include "install/RegistryRecords.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "tests/support/JobFixture.h"
#include "tests/support/Processes.h"
#include "tests/support/ShellLinks.h"
#include "tests/support/Snapshots.h"
#include "uninstall/RemovalPlan.h"

#include <juce_cryptography/juce_cryptography.h>

#include <unistd.h>

// The uninstaller's logic after a real installation into a sandbox: what it removes, what it
// keeps, and that a second run changes nothing.
namespace
{
    using juce::File;
    using juce::String;

    struct Removal
    {
        std::unique_ptr<RemovalPlan> plan;
        InstalledProduct product;
    };

    // Reads the installation's record afresh, as the uninstaller does when it starts.
    // leftToCaller is the file that the program removes itself afterwards (its own, on Windows).
    Removal uninstall (const File& leftToCaller = {})
    {
        Removal removal;
        removal.product = InstalledProduct::find (InstallProperties (SpecialFolders::applicationData()).getPropertiesFile());
        removal.plan = std::make_unique<RemovalPlan> (removal.product);
        removal.plan->carryOut (leftToCaller);
        return removal;
    }

    RemovalOutcome outcomeFor (const RemovalPlan& plan, const String& label)
    {
        for (auto& step : plan.getSteps())
            if (step.label == label)
                return step.outcome;

        return RemovalOutcome::pending;
    }

    // Every file below a folder with its bytes, one line each.
    String contentsBelow (const File& folder)
    {
        juce::StringArray lines;

        for (auto& f : folder.findChildFiles (File::findFiles, true, "*", File::FollowSymlinks::no))
            lines.add (f.getRelativePathFrom (folder) + ": " + juce::MD5 (f).toHexString());

        lines.sort (false);
        return lines.joinIntoString ("\n");
    }

    // The report's line for something that stayed.
    String stayed (const String& label, RemovalOutcome outcome)
    {
        return label + " (" + describeOutcome (outcome) + ")";
    }

    // A folder from which nothing can be removed while the object lives, so that a folder in
    // it can be emptied but not removed, as one that another program works in. Root may remove
    // from a read-only folder, so it makes the folder immutable instead.
    struct LockedFolder
    {
        explicit LockedFolder (const File& f) : folder (f)  { locked = lock (true); }
        ~LockedFolder()                                      { if (locked) lock (false); }

        bool lock (bool on) const
        {
            return ::geteuid() == 0 ? runProcess ({ "chattr", on ? "+i" : "-i", folder.getFullPathName() }).exitCode == 0
                                    : folder.setReadOnly (on);
        }

        File folder;
        bool locked = false;
    };
}

struct UninstallTest : public JobFixture
{
    std::set<String> treeBefore, registryBefore;

    void SetUp() override
    {
        JobFixture::SetUp();

        // The folders that the installer screen creates belong to the installation.
        for (auto& f : { plugins32, plugins3, standalone.getParentDirectory().getParentDirectory() })
            f.deleteRecursively();

        treeBefore = fileTree (sandbox.home(), false);
        registryBefore = registryRecords();
        ASSERT_TRUE (installAgain());
    }

    File presets() const  { return contentFolder().getChildFile ("presets"); }

    // The screen's checks make the chosen folders, then the job runs.
    bool installAgain()
    {
        makeChosenFolders();
        return runJob() && errorText.isEmpty();
    }

    // The first factory preset, by the payload's order.
    File factoryPreset() const
    {
        return contentFolder().getChildFile (payload.fileEntriesBelow ("data/presets/")[0].fromFirstOccurrenceOf ("data/", false, false));
    }

    File recordFile() const  { return standalone.getChildFile ("InstallRecord.xml"); }
};

TEST_F (UninstallTest, RemovesTheWholeInstallationButTheUsersPresetsAndASecondRunChangesNothing)
{
    ASSERT_TRUE (sandbox.desktop().getChildFile ("Sorna.lnk").existsAsFile());
    ASSERT_TRUE (standalone.getChildFile ("Uninstall.exe").existsAsFile());
    ASSERT_NE (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName"), String());

    const auto own = presets().getChildFile (juce::CharPointer_UTF8 ("Mine/My \xc3\xa9t\xc3\xa9 pad.srn"));
    ASSERT_TRUE (own.create().wasOk() && own.replaceWithText ("my own preset"));
    const auto changed = factoryPreset();
    ASSERT_TRUE (changed.existsAsFile());
    ASSERT_TRUE (changed.appendText ("changed"));

    auto removal = uninstall();
    auto& plan = *removal.plan;
    EXPECT_TRUE (plan.isComplete());

    // Nothing is left but the two presets and the folders that hold them.
    auto expected = treeBefore;

    for (auto f = own; f != sandbox.documents(); f = f.getParentDirectory())
        expected.insert (f.getRelativePathFrom (sandbox.home()) + (f.isDirectory() ? "/" : ""));

    for (auto f = changed; f != presets(); f = f.getParentDirectory())
        expected.insert (f.getRelativePathFrom (sandbox.home()) + (f.isDirectory() ? "/" : ""));

    const auto after = fileTree (sandbox.home(), false);
    EXPECT_EQ (asText (after), asText (expected));
    EXPECT_EQ (asText (registryRecords()), asText (registryBefore));
    EXPECT_EQ (own.loadFileAsString(), "my own preset");
    EXPECT_TRUE (changed.loadFileAsString().endsWith ("changed"));

    // The report names exactly those two, each with its reason.
    EXPECT_EQ (plan.reportLines().joinIntoString ("\n"),
               changed.getFullPathName() + " (" + describeOutcome (RemovalOutcome::keptChanged) + ")\n"
                   + own.getFullPathName() + " (" + describeOutcome (RemovalOutcome::keptOwn) + ")");
    EXPECT_TRUE (plan.reportMessage().startsWith ("These stayed:\n"));

    // Again, now without record, install.xml and uninstall entry: nothing changes, nothing fails.
    auto again = uninstall();
    EXPECT_TRUE (again.plan->isComplete());
    EXPECT_EQ (asText (fileTree (sandbox.home(), false)), asText (after));
    EXPECT_EQ (asText (registryRecords()), asText (registryBefore));
    EXPECT_EQ (again.plan->reportLines().joinIntoString ("\n"), String());
}

TEST_F (UninstallTest, KeepsTracesThatPointElsewhereAndFoldersThatStillHoldSomething)
{
    // The shortcut now opens another program (so it changed), and presets open with another one too.
    const auto other = sandbox.home().getChildFile ("Other/Other.exe");
    const auto link = sandbox.desktop().getChildFile ("Sorna.lnk");
    ASSERT_EQ (placeShellLink (other.getFullPathName(), link, {}, {}, {}, errorText), 0);
    ASSERT_TRUE (RegistryRecords::registerPresetFileType (other));

    // Files of someone else's in the plug-in folder and the programs folder.
    ASSERT_TRUE (plugins32.getChildFile ("Another.dll").replaceWithText ("x"));
    ASSERT_TRUE (standalone.getChildFile ("notes.txt").replaceWithText ("x"));

    auto removal = uninstall();
    auto& plan = *removal.plan;
    EXPECT_TRUE (plan.isComplete());

    EXPECT_TRUE (link.existsAsFile());
    EXPECT_EQ (outcomeFor (plan, link.getFullPathName()), RemovalOutcome::keptChanged);
    EXPECT_EQ (RegistryRecords::registeredPresetProgram(), other);
    EXPECT_EQ (Registry::getValue (RegistryRecords::presetExtensionKeyPath()), "SornaPreset");
    EXPECT_EQ (outcomeFor (plan, RegistryRecords::presetTypeKeyPath()), RemovalOutcome::keptForeign);

    EXPECT_FALSE (plugins32.getChildFile ("Sorna.dll").exists());
    EXPECT_TRUE (plugins32.getChildFile ("Another.dll").existsAsFile());
    EXPECT_FALSE (plugins3.exists());
    EXPECT_EQ (standalone.findChildFiles (File::findFilesAndDirectories, true).size(), 1);
    EXPECT_TRUE (standalone.getChildFile ("notes.txt").existsAsFile());
    EXPECT_EQ (outcomeFor (plan, standalone.getChildFile ("notes.txt").getFullPathName()), RemovalOutcome::keptOwn);
    EXPECT_FALSE (contentFolder().getParentDirectory().exists());
    EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName", "<gone>"), "<gone>");
    EXPECT_FALSE (savedProperties().exists());
}

TEST_F (UninstallTest, TheRecordAloneSaysWhatGoesAndWithoutItOnlyTheEntrysProgramsFolder)
{
    // install.xml is the user's, and names nothing the uninstaller acts on.
    ASSERT_TRUE (savedProperties().deleteFile());
    auto removal = uninstall();
    EXPECT_TRUE (removal.plan->isComplete());
    EXPECT_EQ (asText (fileTree (sandbox.home(), false)), asText (treeBefore));
    EXPECT_EQ (asText (registryRecords()), asText (registryBefore));

    // A record changed after it was written is refused: only the programs of the folder that
    // the machine-wide entry names go, and the report says what stayed and why.
    ASSERT_TRUE (installAgain());
    ASSERT_TRUE (recordFile().appendText (" "));
    removal = uninstall();
    EXPECT_TRUE (removal.plan->isComplete());
    EXPECT_FALSE (standalone.getChildFile ("Sorna.exe").exists());
    EXPECT_FALSE (standalone.getChildFile ("Uninstall.exe").exists());
    EXPECT_TRUE (plugins32.getChildFile ("Sorna.dll").existsAsFile());
    EXPECT_TRUE (factoryPreset().existsAsFile());
    EXPECT_TRUE (sandbox.desktop().getChildFile ("Sorna.lnk").existsAsFile());
    EXPECT_EQ (removal.plan->reportLines().joinIntoString ("\n"),
               "The installation record " + recordFile().getFullPathName() + " was changed since it was written. "
               "The plug-ins, the content files and the desktop shortcut were not removed: "
               "nothing names them that only administrators can change.");

    // And on a machine where nothing was ever installed, nothing happens.
    Sandbox empty;
    const auto emptyTree = fileTree (empty.home(), false);
    removal = uninstall();
    EXPECT_TRUE (removal.plan->isComplete());
    EXPECT_EQ (asText (fileTree (empty.home(), false)), asText (emptyTree));
    EXPECT_FALSE (Registry::standInFile().exists());
    EXPECT_EQ (removal.plan->reportLines().size(), 0);
}

// What a user's own programs can write (install.xml, the remembered choices in the registry, the
// folders in the documents) steers no removal: with every remembered folder naming a canary
// folder that holds files of the installed names, and a folder above content files a link to a
// folder of copies of those files, the installation goes and every canary stays as it was.
TEST_F (UninstallTest, TheUsersRecordsAndLinksSteerNothing)
{
    const auto canary = sandbox.folder ("Canary"), linkedCanary = sandbox.folder ("Canary 2");

    for (auto* name : { "Sorna.dll", "Sorna64.vst3", "Sorna.exe", "ipp_srn.dll", "Uninstall.exe" })
        ASSERT_TRUE (canary.getChildFile (name).replaceWithText (String ("canary ") + name));

    const auto canaryPath = canary.getFullPathName() + File::getSeparatorString();
    auto xml = juce::parseXML (savedProperties());
    ASSERT_NE (xml, nullptr);

    for (auto* name : { "InstallDir", "PluginInstallDir", "PluginInstallDir2", "PluginInstallDir3" })
        xml->setAttribute (name, canaryPath);

    for (auto* name : { "FormatA", "FormatB", "FormatC" })
        xml->setAttribute (name, "vst32");

    ASSERT_TRUE (xml->writeTo (savedProperties()));
    ASSERT_TRUE (Registry::setValue (InstallProperties::productRegistryKey() + "InstallDir", canaryPath));
    ASSERT_TRUE (Registry::setValue (InstallProperties::productRegistryKey() + "PluginInstallDir", canaryPath));

    // The factory presets' folder, moved aside for a folder of copies behind a link.
    const auto moved = sandbox.home().getChildFile ("presets aside");
    ASSERT_TRUE (presets().moveFileTo (moved));
    ASSERT_TRUE (moved.copyDirectoryTo (linkedCanary));
    ASSERT_TRUE (linkedCanary.createSymbolicLink (presets(), false));
    const auto canaries = contentsBelow (canary), linkedCanaries = contentsBelow (linkedCanary);
    ASSERT_NE (linkedCanaries, String());

    const auto removal = uninstall();
    EXPECT_TRUE (removal.plan->isComplete());
    EXPECT_EQ (contentsBelow (canary), canaries);
    EXPECT_EQ (contentsBelow (linkedCanary), linkedCanaries);

    // The installation is gone, but for the link and the folders around it.
    for (auto& f : { standalone, plugins32, plugins3 })
        EXPECT_FALSE (f.exists()) << f.getFullPathName();

    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists());
    juce::StringArray left;

    for (auto& f : contentFolder().findChildFiles (File::findFilesAndDirectories, true, "*", File::FollowSymlinks::no))
        left.add (f.getRelativePathFrom (contentFolder()));

    EXPECT_EQ (left.joinIntoString (" "), "presets");
    EXPECT_EQ (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName", "<gone>"), "<gone>");
}

TEST_F (UninstallTest, AFileThatCannotBeRemovedIsReportedAndALaterRunFinishes)
{
    // Root may delete from a read-only folder, so it makes the file immutable instead.
    const auto stuck = factoryPreset();
    const bool asRoot = ::geteuid() == 0;
    const auto locked = asRoot ? runProcess ({ "chattr", "+i", stuck.getFullPathName() }).exitCode == 0
                               : stuck.getParentDirectory().setReadOnly (true);

    if (! locked)
        GTEST_SKIP() << "cannot make " << stuck.getFullPathName() << " undeletable here";

    auto removal = uninstall();
    const auto& plan = *removal.plan;

    if (asRoot)
        runProcess ({ "chattr", "-i", stuck.getFullPathName() });
    else
        stuck.getParentDirectory().setReadOnly (false);

    EXPECT_FALSE (plan.isComplete());
    EXPECT_TRUE (stuck.existsAsFile());
    EXPECT_TRUE (plan.reportLines().contains (stuck.getFullPathName() + " (" + describeOutcome (RemovalOutcome::failed) + ")"));
    EXPECT_TRUE (plan.reportMessage().contains ("run the uninstaller again"));

    // Everything else went, but what a later run needs stayed.
    EXPECT_FALSE (standalone.getChildFile ("Sorna.exe").exists());
    EXPECT_FALSE (plugins32.getChildFile ("Sorna.dll").exists());
    EXPECT_FALSE (sandbox.desktop().getChildFile ("Sorna.lnk").exists());
    EXPECT_EQ (Registry::getValue (RegistryRecords::presetTypeKeyPath(), "<gone>"), "<gone>");
    EXPECT_TRUE (standalone.getChildFile ("Uninstall.exe").existsAsFile());
    EXPECT_TRUE (savedProperties().existsAsFile());
    EXPECT_NE (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName"), String());
    EXPECT_EQ (outcomeFor (plan, savedProperties().getFullPathName()), RemovalOutcome::keptForLaterRun);

    auto later = uninstall();
    EXPECT_TRUE (later.plan->isComplete());
    EXPECT_EQ (asText (fileTree (sandbox.home(), false)), asText (treeBefore));
    EXPECT_EQ (asText (registryRecords()), asText (registryBefore));
}

TEST_F (UninstallTest, AFolderThatCannotBeRemovedKeepsWhatALaterRunNeedsAndALaterRunFinishes)
{
    const auto uninstaller = standalone.getChildFile ("Uninstall.exe");
    const auto entry = RegistryRecords::uninstallKeyPath();
    const auto laterRun = RemovalOutcome::keptForLaterRun;

    // The content folder stays. The uninstaller runs as on Windows, where the program removes
    // its own file afterwards, and only after a complete removal.
    {
        LockedFolder held (contentFolder().getParentDirectory());

        if (! held.locked)
            GTEST_SKIP() << "cannot keep folders from being removed here";

        const auto removal = uninstall (uninstaller);
        const auto lines = removal.plan->reportLines();
        EXPECT_FALSE (removal.plan->isComplete());
        EXPECT_TRUE (contentFolder().isDirectory());
        EXPECT_TRUE (contentFolder().findChildFiles (File::findFiles, true).isEmpty());
        EXPECT_TRUE (lines.contains (stayed (contentFolder().getFullPathName(), RemovalOutcome::failed))) << lines.joinIntoString ("\n");
        EXPECT_FALSE (standalone.getChildFile ("Sorna.exe").exists());

        // What finds the installation again stayed, and the report names all of it.
        EXPECT_TRUE (uninstaller.existsAsFile());
        EXPECT_TRUE (savedProperties().existsAsFile());
        EXPECT_NE (Registry::getValue (entry + "InstallLocation"), String());
        EXPECT_TRUE (lines.contains (stayed (uninstaller.getFullPathName(), laterRun)));
        EXPECT_TRUE (lines.contains (stayed (savedProperties().getFullPathName(), laterRun)));
        EXPECT_TRUE (lines.contains (stayed (entry, laterRun)));
    }

    auto later = uninstall();
    EXPECT_TRUE (later.plan->isComplete());
    EXPECT_EQ (asText (fileTree (sandbox.home(), false)), asText (treeBefore));
    EXPECT_EQ (asText (registryRecords()), asText (registryBefore));

    // The programs folder stays once the uninstaller in it is gone: the entry and install.xml,
    // which name that folder, stay for a later run (of any copy of the uninstaller).
    ASSERT_TRUE (installAgain());
    {
        LockedFolder held (standalone.getParentDirectory());
        ASSERT_TRUE (held.locked);

        const auto removal = uninstall();
        EXPECT_FALSE (removal.plan->isComplete());
        EXPECT_TRUE (standalone.isDirectory());
        EXPECT_FALSE (uninstaller.exists());
        EXPECT_FALSE (contentFolder().exists());
        EXPECT_TRUE (savedProperties().existsAsFile());
        EXPECT_EQ (outcomeFor (*removal.plan, entry), laterRun);
    }

    later = uninstall();
    EXPECT_TRUE (later.plan->isComplete());
    EXPECT_EQ (asText (fileTree (sandbox.home(), false)), asText (treeBefore));
    EXPECT_EQ (asText (registryRecords()), asText (registryBefore));
}

TEST_F (UninstallTest, TheAssociationLosesWhatTheInstallerWroteAndNothingThatOtherProgramsAdded)
{
    const String classes ("HKEY_CURRENT_USER\\Software\\Classes\\");
    const auto typeKey = RegistryRecords::presetTypeKeyPath();
    const std::pair<String, String> others[] = {
        { classes + ".srn\\OpenWithProgids\\Other.Preset", "" },
        { classes + ".srn\\Content Type", "application/x-sorna-preset" },
        { typeKey + "shell\\edit\\command\\", "\"/opt/Other/edit\" \"%1\"" }
    };

    for (auto& value : others)
        ASSERT_TRUE (Registry::setValue (value.first, value.second));

    const auto removal = uninstall();
    EXPECT_TRUE (removal.plan->isComplete());
    EXPECT_EQ (outcomeFor (*removal.plan, typeKey), RemovalOutcome::removed);

    for (auto& value : others)
        EXPECT_EQ (Registry::getValue (value.first, "<gone>"), value.second) << value.first;

    for (auto& ours : { RegistryRecords::presetExtensionKeyPath(), typeKey, typeKey + "DefaultIcon\\",
                        typeKey + "shell\\open\\command\\" })
        EXPECT_EQ (Registry::getValue (ours, "<gone>"), "<gone>") << ours;

    // The keys that held only what the installer wrote went with it.
    for (auto& line : registryRecords())
        EXPECT_FALSE (line.containsIgnoreCase ("DefaultIcon") || line.containsIgnoreCase ("shell\\open")) << line;
}

TEST_F (UninstallTest, LinksInTheContentFolderAreNotFollowed)
{
    // A link to a folder elsewhere that holds an empty folder; and a folder of installed meshes
    // moved elsewhere, a link in its place.
    const auto elsewhere = sandbox.folder ("Elsewhere");
    ASSERT_TRUE (elsewhere.getChildFile ("Empty").createDirectory());
    const auto linked = presets().getChildFile ("Linked");
    ASSERT_TRUE (elsewhere.createSymbolicLink (linked, false));

    const auto meshes = contentFolder().getChildFile ("mesh/df/basic");
    const auto moved = elsewhere.getChildFile ("basic");
    const auto meshCount = meshes.getNumberOfChildFiles (File::findFiles);
    ASSERT_GT (meshCount, 0);
    ASSERT_TRUE (meshes.moveFileTo (moved));
    ASSERT_TRUE (moved.createSymbolicLink (meshes, false));

    const auto removal = uninstall();
    EXPECT_TRUE (removal.plan->isComplete());
    EXPECT_TRUE (elsewhere.getChildFile ("Empty").isDirectory());
    EXPECT_EQ (moved.getNumberOfChildFiles (File::findFiles), meshCount);

    // Only the links stay in the content folder, with the folders that hold them, and the
    // report names them.
    juce::StringArray left;

    for (auto& f : contentFolder().findChildFiles (File::findFilesAndDirectories, true, "*", File::FollowSymlinks::no))
        left.add (f.getRelativePathFrom (contentFolder()));

    left.sort (false);
    EXPECT_EQ (left.joinIntoString (" "), String ("mesh mesh/df mesh/df/basic presets presets/Linked"));
    EXPECT_TRUE (linked.isSymbolicLink() && meshes.isSymbolicLink());

    const auto lines = removal.plan->reportLines();
    EXPECT_TRUE (lines.contains (stayed (linked.getFullPathName(), RemovalOutcome::keptOwn))) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains (stayed (meshes.getFullPathName(), RemovalOutcome::keptOwn)));
}

TEST_F (UninstallTest, TheUninstallEntryGoesOnlyWhenItIsConfirmedToBeThisInstallations)
{
    const auto entry = RegistryRecords::uninstallKeyPath();

    // Without InstallLocation the entry names its folder by the uninstaller it starts: here
    // another folder's.
    ASSERT_TRUE (Registry::setValue (entry + "InstallLocation", {}));
    ASSERT_TRUE (Registry::setValue (entry + "UninstallString",
                                     sandbox.home().getChildFile ("Other/Uninstall.exe").getFullPathName().quoted()));
    auto removal = uninstall();
    EXPECT_EQ (outcomeFor (*removal.plan, entry), RemovalOutcome::keptForeign);
    EXPECT_NE (Registry::getValue (entry + "DisplayName"), String());

    // With no programs folder known (no valid record, no InstallLocation), nothing can confirm
    // it: it stays, and the report says so.
    ASSERT_TRUE (installAgain());
    ASSERT_TRUE (Registry::setValue (entry + "InstallLocation", {}));
    ASSERT_TRUE (recordFile().deleteFile());
    removal = uninstall();
    EXPECT_EQ (outcomeFor (*removal.plan, entry), RemovalOutcome::keptUnconfirmed);
    EXPECT_TRUE (removal.plan->reportLines().contains (stayed (entry, RemovalOutcome::keptUnconfirmed)));
    EXPECT_NE (Registry::getValue (entry + "DisplayName"), String());

    // An entry without InstallLocation that starts this programs folder's uninstaller is ours.
    ASSERT_TRUE (installAgain());
    ASSERT_TRUE (Registry::setValue (entry + "InstallLocation", {}));
    removal = uninstall();
    EXPECT_EQ (outcomeFor (*removal.plan, entry), RemovalOutcome::removed);
    EXPECT_EQ (Registry::getValue (entry + "DisplayName", "<gone>"), "<gone>");
}
