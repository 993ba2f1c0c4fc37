#include "targets/FolderChecks.h"
#include "platform/HeldFolder.h"
#include "product/Product.h"
#include "targets/FolderText.h"

namespace
{
    // Makes the folder and every missing one above it. Each one made gets the rules of a folder
    // of programs, whatever the folder around it passes on: a folder made under a drive's root
    // would otherwise let every user change the programs that an administrator runs later.
    juce::Result createFolder (const juce::File& folder, juce::Array<juce::File>& created)
    {
        juce::String problem;

        if (HeldFolder::create (folder, HeldFolder::Rules::programs, created, problem) == nullptr)
            return juce::Result::fail (problem);

        return juce::Result::ok();
    }
}

FolderChecks::Outcome FolderChecks::createChosenFolders (const juce::StringArray& pluginFolderTexts,
                                                         const juce::String& standaloneFolderText)
{
    Outcome outcome;
    outcome.standaloneFolder = juce::File (FolderText::withPlatformSeparators (standaloneFolderText));

    for (int i = 0; i < pluginFolderTexts.size(); ++i)
    {
        const auto& text = pluginFolderTexts[i];
        const juce::File folder (text);

        if (text.isEmpty() || folder.exists())
            continue;

        const auto created = createFolder (folder, outcome.created);

        if (created.failed())
        {
            outcome.errorTitle = "Couldn't create plugin directory";
            outcome.errorMessage = created.getErrorMessage() + "\n";

            if (i > 0)
                outcome.errorMessage += "Please select a valid directory (or none at all)";

            return outcome;
        }
    }

    const auto created = createFolder (outcome.standaloneFolder, outcome.created);

    if (created.failed())
    {
        outcome.errorTitle = "Could not create standalone install directory";
        outcome.errorMessage = created.getErrorMessage() + Product::administratorHint();
    }

    return outcome;
}
