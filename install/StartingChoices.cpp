#include "install/StartingChoices.h"
#include "install/RememberedChoices.h"
#include "targets/DefaultFolders.h"
#include "targets/PluginFormat.h"

juce::Array<int> StartingChoices::firstRowFormats()
{
    return { vst32, vst64, vst3_32 };
}

InstallOptions StartingChoices::read (const InstallProperties& properties)
{
    InstallOptions options;

    const auto rememberedFolder = RememberedChoices::readStandaloneFolder (properties);
    options.standaloneFolder = rememberedFolder.isNotEmpty() ? rememberedFolder : DefaultFolders::standaloneFolder();

    const auto firstFormats = firstRowFormats();
    const auto start = RememberedChoices::startingRows (RememberedChoices::readPluginRows (properties), firstFormats.size());

    for (int i = 0; i < start.rowCount; ++i)
    {
        InstallOptions::PluginRow row { {}, i < firstFormats.size() ? firstFormats[i] : (int) vst32 };
        bool folderRestored = false;

        if (i < start.restored.size())
        {
            const auto& restored = start.restored.getReference (i);
            row.format = restored.format >= vst32 && restored.format <= vst3_64 ? (int) restored.format : (int) none;
            row.folder = restored.folder;
            folderRestored = restored.folder.isNotEmpty();
        }

        if (i == 0 && start.firstRowTakesDefault)
            row.folder = DefaultFolders::pluginFolder();

        const auto vst3Folder = DefaultFolders::vst3Folder (row.format);

        if (! folderRestored && vst3Folder.isNotEmpty())
            row.folder = vst3Folder;

        options.pluginRows.add (row);
    }

    options.createDesktopShortcut = true;
    return options;
}
