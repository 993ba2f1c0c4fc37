/*
 * Tests LogFile::open, which creates a log or appends to it and returns null with a reason in
 * whyNot when it refuses a path. Two opens in turn show the appending. Then links, a hard-linked
 * file, a folder, a FIFO with and without a reader, and a path with a missing parent are each
 * refused. Further checks show that nothing was created or changed by those refusals.
 */
#include <gtest/gtest.h>

#include "platform/LogFile.h"
#include "tests/support/Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using juce::File;
using juce::String;

TEST (LogFile, IsCreatedOrAppendedToAndNeverReachedThroughALinkOrOtherThanAsARegularFile)
{
    Sandbox sandbox;
    const auto folder = sandbox.folder ("logs");
    const auto log = folder.getChildFile ("install.log");

    String whyNot;
    {
        auto file = LogFile::open (log, whyNot);
        ASSERT_NE (file, nullptr) << whyNot;
        // Each file lives in its own block, so it is closed before the next open appends.
        EXPECT_TRUE (file->writeLine (String (juce::CharPointer_UTF8 ("first line, Jos\xc3\xa9"))));
    }
    {
        auto file = LogFile::open (log, whyNot);
        ASSERT_NE (file, nullptr) << whyNot;
        EXPECT_TRUE (file->writeLine ("second line"));
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (log.loadFileAsData (bytes));
    // writeLine ends each line with a newline, and the UTF-8 bytes come back unchanged.
    EXPECT_EQ (bytes.toString(), String (juce::CharPointer_UTF8 ("first line, Jos\xc3\xa9\nsecond line\n")));

    // Whatever is refused stays as it was, and nothing new is left behind.
    const auto target = folder.getChildFile ("target.txt");
    ASSERT_TRUE (target.replaceWithText ("the user's"));
    ASSERT_TRUE (target.createSymbolicLink (folder.getChildFile ("to-file.log"), false));
    ASSERT_TRUE (folder.getChildFile ("nowhere").createSymbolicLink (folder.getChildFile ("dangling.log"), false));
    // The hard link gives target a second name, so its link count becomes two.
    ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), folder.getChildFile ("second-name.log").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile ("folder.log").createDirectory());
    // No process holds the FIFO open for reading at this point.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.log").getFullPathName().toRawUTF8(), 0600), 0);

    const struct { const char* name; const char* reason; } refused[] = {
        { "to-file.log",        "it is a link" },
        { "dangling.log",       "it is a link" },
        { "second-name.log",    "it has more than one name (a hard link)" },
        { "folder.log",         "Is a directory" },
        { "pipe.log",           "No such device or address" },     // no reader: refused, not waited for
        { "missing/install.log", "No such file or directory" },
    };

    for (auto& r : refused)
    {
        whyNot.clear();
        EXPECT_EQ (LogFile::open (folder.getChildFile (r.name), whyNot), nullptr) << r.name;
        EXPECT_EQ (whyNot, r.reason) << r.name;
    }

    // The refused opens did not change target, create the dangling link's target or make the
    // missing folder.
    EXPECT_EQ (target.loadFileAsString(), "the user's");
    EXPECT_FALSE (folder.getChildFile ("nowhere").exists());
    EXPECT_FALSE (folder.getChildFile ("missing").exists());

    // A pipe with a reader opens, and is refused as what it is.
    const auto reader = ::open (folder.getChildFile ("pipe.log").getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (reader, 0);
    EXPECT_EQ (LogFile::open (folder.getChildFile ("pipe.log"), whyNot), nullptr);
    EXPECT_EQ (whyNot, "it is not a regular file");
    ::close (reader);
}
