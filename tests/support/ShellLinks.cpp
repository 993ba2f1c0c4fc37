/*
 * Makes a shell link's bytes in memory with makeShellLink and, only when that reports ok, writes
 * them whole into the link's folder through a HeldFolder; a failed open or write fails the calling
 * test but leaves the returned result unchanged.
 */
#include "tests/support/ShellLinks.h"
#include "platform/HeldFolder.h"

#include <gtest/gtest.h>

ShellLinkResult placeShellLink (const juce::String& target, const juce::File& link, const juce::String& description,
                                const juce::String& workingDirectory, const juce::String& iconPath, juce::String& errors)
{
    juce::MemoryBlock bytes;
    const auto result = makeShellLink (target, link.getFullPathName(), description, workingDirectory, iconPath, bytes, errors);

    if (result == ShellLinkResults::ok)
    {
        juce::String problem;
        const auto folder = HeldFolder::open (link.getParentDirectory(), problem);
        juce::MemoryInputStream in (bytes, false);
        // problem is filled only by HeldFolder::open, so a failed write is reported with the
        // link's path and no further cause.
        EXPECT_TRUE (folder != nullptr && folder->write (link.getFileName(), in) == HeldFolder::Written::written)
            << link.getFullPathName() << ": " << problem;
    }

    return result;
}
