/*
 * Tests WholeFile with throwaway sandbox folders. Replacing a file from a stream must either write
 * the whole stream or leave the old content in place with nothing else left in the folder. Reading
 * a small file succeeds only for an existing regular file no larger than the limit. FailingStream
 * imitates a read that stops early.
 */
#include <gtest/gtest.h>
#include "platform/WholeFile.h"
#include "tests/support/Sandbox.h"

using juce::File;
using juce::MemoryBlock;
using juce::String;

namespace
{
    MemoryBlock bytesOf (const char* text)
    {
        return MemoryBlock (text, strlen (text));
    }

    // A stream that promises more than it delivers, as a file does whose read fails part-way.
    struct FailingStream : public juce::InputStream
    {
        juce::int64 position = 0;

        // Promising 100000 bytes and never reporting exhaustion means a reader sees a shortfall
        // rather than a normal end of stream.
        juce::int64 getTotalLength() override      { return 100000; }
        bool isExhausted() override                 { return false; }
        juce::int64 getPosition() override          { return position; }
        bool setPosition (juce::int64 p) override   { position = p; return true; }

        int read (void* dest, int n) override
        {
            // Delivers at most 30000 bytes in all: a 65536-byte request at position 0 yields
            // 30000, and the next yields 0.
            const auto count = (int) juce::jmin ((juce::int64) n, 30000 - position);

            if (count <= 0)
                return 0;

            memset (dest, 'x', (size_t) count);
            position += count;
            return count;
        }
    };
}

TEST (WholeFile, AStreamThatEndsEarlyLeavesThePreviousFile)
{
    Sandbox sandbox;
    const auto target = sandbox.folder ("out").getChildFile ("file.bin");
    ASSERT_TRUE (target.replaceWithText ("previous"));

    FailingStream stream;
    EXPECT_FALSE (WholeFile::replaceWith (target, stream));
    EXPECT_EQ (target.loadFileAsString(), "previous");
    // Exactly one entry means no partly written file was left beside the target.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (File::findFilesAndDirectories), 1);

    juce::MemoryInputStream whole (bytesOf ("new content"), true);
    EXPECT_TRUE (WholeFile::replaceWith (target, whole));
    EXPECT_EQ (target.loadFileAsString(), "new content");
}

TEST (WholeFile, ReadsSmallFilesUpToTheirLimit)
{
    Sandbox sandbox;
    const auto file = sandbox.home().getChildFile ("small.txt");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    MemoryBlock exact, over;
    // A 10-byte file passes a limit of 10 and fails 9, so the limit is inclusive.
    EXPECT_TRUE (WholeFile::readSmall (file, 10, exact));
    EXPECT_EQ (exact, bytesOf ("0123456789"));
    EXPECT_FALSE (WholeFile::readSmall (file, 9, over));
    EXPECT_FALSE (WholeFile::readSmall (sandbox.home(), 10, over)) << "a folder is no file";
    EXPECT_FALSE (WholeFile::readSmall (file.getSiblingFile ("missing"), 10, over));
}

// Linking is the fast way on Linux; whichever way a file arrives, it must be the same as a copy.
