#include <gtest/gtest.h>
#include "platform/HeldFolder.h"
#include "tests/support/Sandbox.h"

#include <functional>

#include <sys/stat.h>

// A held folder acts only through its handle: a link at any name on the way is refused for
// every action, and what stands behind it stays as it was; a copy arrives whole, with its
// source's time, and never replaces a folder.
namespace
{
    using juce::File;
    using juce::String;

    ino_t inodeOf (const File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
    }

    std::unique_ptr<HeldFolder> held (const File& folder)
    {
        String problem;
        auto opened = HeldFolder::open (folder, problem);
        EXPECT_NE (opened, nullptr) << folder.getFullPathName() << ": " << problem;
        return opened;
    }
}

TEST (HeldFolder, ALinkAnywhereOnTheWayIsRefusedForEveryActionAndWhatItLeadsToStays)
{
    Sandbox sandbox;
    const auto elsewhere = sandbox.folder ("elsewhere");
    ASSERT_TRUE (elsewhere.getChildFile ("inner/canary.srn").create().wasOk());
    ASSERT_TRUE (elsewhere.getChildFile ("inner/canary.srn").replaceWithText ("canary"));

    // The link as the folder's own name, and as a folder further up.
    const auto home = sandbox.folder ("home");
    ASSERT_TRUE (elsewhere.getChildFile ("inner").createSymbolicLink (home.getChildFile ("last"), false));
    ASSERT_TRUE (elsewhere.createSymbolicLink (home.getChildFile ("middle"), false));
    const File throughLinks[] = { home.getChildFile ("last"), home.getChildFile ("middle/inner") };

    for (auto& folder : throughLinks)
    {
        SCOPED_TRACE (folder.getFullPathName());
        String problem;
        juce::Array<File> created;
        EXPECT_EQ (HeldFolder::open (folder, problem), nullptr);
        EXPECT_EQ (HeldFolder::create (folder.getChildFile ("new"), HeldFolder::Rules::inherited, created, problem), nullptr);
        EXPECT_TRUE (created.isEmpty());
    }

    // From the folder that holds the links, each action at a link's name.
    const auto parent = held (home);
    ASSERT_NE (parent, nullptr);
    juce::MemoryInputStream bytes ("new", 3, false);
    bool made = false;
    EXPECT_EQ (parent->kindOf ("last"), HeldFolder::Kind::link);
    EXPECT_EQ (parent->openFolder ("last"), nullptr);
    EXPECT_EQ (parent->createFolder ("last", HeldFolder::Rules::inherited, made), nullptr);
    EXPECT_EQ (parent->removeFolder ("last"), HeldFolder::Removal::link);
    ASSERT_TRUE (elsewhere.getChildFile ("inner/canary.srn").createSymbolicLink (home.getChildFile ("file link.srn"), false));
    EXPECT_EQ (parent->read ("file link.srn"), nullptr);
    EXPECT_EQ (parent->removeFile ("file link.srn"), HeldFolder::Removal::link);

    // Writing at a link's name replaces the link, never what it leads to.
    EXPECT_EQ (parent->write ("file link.srn", bytes), HeldFolder::Written::written);
    EXPECT_FALSE (home.getChildFile ("file link.srn").isSymbolicLink());
    EXPECT_EQ (elsewhere.getChildFile ("inner/canary.srn").loadFileAsString(), "canary");
    EXPECT_EQ (elsewhere.findChildFiles (File::findFilesAndDirectories, true).size(), 2);
}

TEST (HeldFolder, ACopyArrivesWholeWithItsSourcesTimeAndNeverReplacesAFolder)
{
    Sandbox sandbox;
    const auto from = held (sandbox.folder ("from"));
    const auto to = held (sandbox.folder ("to"));
    ASSERT_TRUE (from != nullptr && to != nullptr);
    const auto source = sandbox.folder ("from").getChildFile ("Preset 1.srn");
    ASSERT_TRUE (source.replaceWithText ("preset data"));
    const juce::Time made (2019, 10, 4, 12, 0, 2, 0, true);
    ASSERT_TRUE (source.setLastModificationTime (made));
    const auto destination = sandbox.folder ("to").getChildFile ("Preset 1.srn");

    // Into an empty place and over an older file, copied or as a second name of the same data.
    for (auto mayLink : { false, true })
    {
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (String (mayLink ? "linked" : "copied") + " " + String (round));

            if (round == 1)
            {
                ASSERT_TRUE (destination.replaceWithText ("an older, longer version of the preset"));
            }

            EXPECT_TRUE (to->copyFrom (*from, "Preset 1.srn", mayLink));
            EXPECT_EQ (destination.loadFileAsString(), "preset data");
            EXPECT_EQ (destination.getLastModificationTime().toMilliseconds(), made.toMilliseconds());
            EXPECT_EQ (inodeOf (destination) == inodeOf (source), mayLink);
            EXPECT_EQ (source.loadFileAsString(), "preset data") << "the source stays";
            EXPECT_EQ (sandbox.folder ("to").getNumberOfChildFiles (File::findFilesAndDirectories, "*"), 1) << "a temporary file stayed";
            ASSERT_TRUE (destination.deleteFile());
        }
    }

    // A folder in the way is left alone, empty or not; a missing source gives nothing.
    ASSERT_TRUE (sandbox.folder ("to").getChildFile ("Preset 1.srn").createDirectory().wasOk());
    ASSERT_TRUE (sandbox.folder ("to").getChildFile ("Full.srn/mine.txt").create().wasOk());
    ASSERT_TRUE (sandbox.folder ("from").getChildFile ("Full.srn").replaceWithText ("x"));
    EXPECT_FALSE (to->copyFrom (*from, "Preset 1.srn", true));
    EXPECT_FALSE (to->copyFrom (*from, "Full.srn", false));
    EXPECT_TRUE (sandbox.folder ("to").getChildFile ("Preset 1.srn").isDirectory());
    EXPECT_TRUE (sandbox.folder ("to").getChildFile ("Full.srn/mine.txt").existsAsFile());
    EXPECT_FALSE (to->copyFrom (*from, "missing.srn", true));
    EXPECT_FALSE (sandbox.folder ("to").getChildFile ("missing.srn").exists());

    // A link among the sources is not followed: the user's file it leads to is not copied.
    const auto users = sandbox.folder ("elsewhere").getChildFile ("user file.txt");
    ASSERT_TRUE (users.replaceWithText ("the user's own text"));
    ASSERT_TRUE (users.createSymbolicLink (sandbox.folder ("from").getChildFile ("Preset.srn"), false));
    EXPECT_FALSE (to->copyFrom (*from, "Preset.srn", true));
    EXPECT_FALSE (sandbox.folder ("to").getChildFile ("Preset.srn").exists());
}

TEST (HeldFolder, ACopyFromAnotherFileSystemIsMadeOfItsBytes)
{
    // /dev/shm is a memory file system on Linux: no hard link reaches from there into the sandbox.
    const File shm ("/dev/shm");

    if (! shm.isDirectory() || ! shm.hasWriteAccess())
        GTEST_SKIP() << "no /dev/shm";

    Sandbox sandbox;
    const auto place = shm.getNonexistentChildFile ("sorna-held-folder-test", {}, false);
    ASSERT_TRUE (place.getChildFile ("Preset.srn").create().wasOk());
    ASSERT_TRUE (place.getChildFile ("Preset.srn").replaceWithText ("from another file system"));
    const juce::Time made (2019, 10, 4, 12, 0, 0, 0, true);
    ASSERT_TRUE (place.getChildFile ("Preset.srn").setLastModificationTime (made));

    const auto from = held (place);
    const auto to = held (sandbox.folder ("to"));
    const bool copied = from != nullptr && to != nullptr && to->copyFrom (*from, "Preset.srn", true);
    place.deleteRecursively();

    EXPECT_TRUE (copied);
    const auto destination = sandbox.folder ("to").getChildFile ("Preset.srn");
    EXPECT_EQ (destination.loadFileAsString(), "from another file system");
    EXPECT_EQ (destination.getLastModificationTime().toMilliseconds(), made.toMilliseconds());
    EXPECT_EQ (sandbox.folder ("to").getNumberOfChildFiles (File::findFilesAndDirectories), 1);
}
