#include "platform/PrivateFolder.h"

PrivateFolder::PrivateFolder (const juce::File& parent, const juce::String& prefix)
{
    juce::String problem;
    parentFolder = HeldFolder::open (parent, problem);

    // The name need not be secret, only new: every attempt makes the folder or fails. Hard to
    // guess, it is also hard to block by making its names beforehand.
    juce::Random random (juce::Random::getSystemRandom().nextInt64() ^ juce::Time::getHighResolutionTicks());

    for (int attempt = 0; attempt < 32; ++attempt)
    {
        const auto name = prefix + "-" + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8);
        file = parent.getChildFile (name);
        bool taken = false;

        if (parentFolder != nullptr)
            folder = parentFolder->createNewFolder (name, HeldFolder::Rules::ownerOnly, taken);

        if (folder != nullptr || ! taken)
            break;
    }

    if (folder == nullptr)
        result = juce::Result::fail ("Failed to create target folder: " + file.getFullPathName());
}

PrivateFolder::~PrivateFolder() = default;

bool PrivateFolder::removeAll()
{
    if (folder == nullptr)
        return false;

    const bool emptied = folder->removeAll();

    // The folder itself goes through the folder around it, once it is no longer held: should
    // something take its place in that moment, a link goes, never what it leads to.
    folder.reset();
    return parentFolder->removeFolder (file.getFileName()) == HeldFolder::Removal::removed && emptied;
}

juce::String PrivateFolder::accessRules()
{
    return HeldFolder::accessRules (HeldFolder::Rules::ownerOnly);
}
