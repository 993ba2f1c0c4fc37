#include "install/EntryNames.h"

#include <map>

namespace
{
    // Windows opens a device for these names, with any extension ("nul.txt" too), in any folder.
    bool isDeviceName (const juce::String& component)
    {
        const auto base = component.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
            return true;

        return (base.startsWith ("COM") || base.startsWith ("LPT"))
               && base.length() == 4 && base.getLastCharacter() >= '1' && base.getLastCharacter() <= '9';
    }
}

juce::String EntryNames::unsafeReason (const juce::String& name)
{
    if (name.isEmpty())
        return "an entry has an empty name";

    const auto quoted = name.quoted();

    if (name.containsChar ('\\'))
        return quoted + " contains a backslash (use \"/\" between folders)";

    if (name.startsWithChar ('/'))
        return quoted + " is an absolute path";

    if (name.containsChar (':'))
        return quoted + " contains a colon (a drive letter such as \"C:\" or a stream name)";

    const auto components = juce::StringArray::fromTokens (name, "/", "");

    if (components.contains (".."))
        return quoted + " leaves its folder through \"..\"";

    // "." could make an entry the unpacking folder itself.
    if (components.contains ("."))
        return quoted + " names a folder \".\"";

    // Windows cannot create these: it drops a closing dot or blank (so two names could meet as
    // one), and opens a device instead of a file of a reserved name.
    for (const auto& component : components)
    {
        if (component.endsWithChar ('.') || component.endsWithChar (' '))
            return quoted + " has a name that ends in a dot or blank (" + component.quoted() + "), which Windows cannot create";

        if (isDeviceName (component))
            return quoted + " uses " + component.quoted() + ", a device name on Windows";
    }

    return {};
}

juce::StringArray EntryNames::caseClashes (const juce::StringArray& names)
{
    // Every folder on the way counts too: "Data/x" and "data/y" would share one folder.
    std::map<juce::String, juce::String> firstSpelling;
    juce::StringArray clashes;

    for (const auto& name : names)
    {
        const auto components = juce::StringArray::fromTokens (name.trimCharactersAtEnd ("/"), "/", "");

        for (int depth = 1; depth <= components.size(); ++depth)
        {
            const auto prefix = components.joinIntoString ("/", 0, depth);
            auto& first = firstSpelling[prefix.toLowerCase()];

            if (first.isEmpty())
                first = prefix;
            else if (first != prefix)
                clashes.addIfNotAlreadyThere (first.quoted() + " and " + prefix.quoted()
                                              + " differ only in letter case (one would replace the other on Windows)");
        }
    }

    return clashes;
}
