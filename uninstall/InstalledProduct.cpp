#include "uninstall/InstalledProduct.h"
#include "install/RegistryRecords.h"
#include "platform/Registry.h"
#include "product/Product.h"

namespace
{
    // A stored folder text as a folder, or nothing when it is not a full path: a relative one
    // would be taken from wherever the uninstaller happens to run.
    juce::File folderFrom (const juce::String& text)
    {
        const auto path = text.trim();

        if (path.length() < 2 || path.startsWithChar ('~') || ! juce::File::isAbsolutePath (path))
            return {};

        return juce::File (path);
    }
}

InstalledProduct InstalledProduct::find (const juce::File& propertiesFile)
{
    InstalledProduct product;
    product.propertiesFile = propertiesFile;

    juce::String problem;
    product.record = InstallRecord::load (problem);

    if (product.record)
    {
        product.standaloneFolder = product.record->programsFolder;
        return product;
    }

    product.standaloneFolder = folderFrom (Registry::getValue (RegistryRecords::uninstallKeyPath() + "InstallLocation"));

    if (Registry::getValue (RegistryRecords::uninstallKeyPath() + "DisplayName").isNotEmpty())
        product.unknown.add (problem + " The plug-ins, the content files and the desktop shortcut were not removed: "
                             "nothing names them that only administrators can change.");

    return product;
}

juce::File InstalledProduct::executable() const
{
    return standaloneFolder == juce::File() ? juce::File() : standaloneFolder.getChildFile (Product::executableName);
}
