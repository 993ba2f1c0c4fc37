#include "platform/HeldFolder.h"
#include "platform/SpecialFolders.h"

// The platform's part: opens a trusted folder as the system names it (links in its own path are
// the system's concern), and says why not.
std::unique_ptr<HeldFolder> openTrustedFolder (const juce::File& folder, juce::String& problem);

namespace
{
    // The root of the file system a folder lies on: "/", "C:\" (which JUCE writes "C:") or
    // "\\server\share\".
    juce::File fileSystemRoot (const juce::File& folder)
    {
        const auto path = folder.getFullPathName();
        const juce::String separator (juce::File::getSeparatorString());

        if (path.startsWith (separator + separator))
        {
            const auto share = path.fromFirstOccurrenceOf (separator + separator, false, false);
            const auto server = share.upToFirstOccurrenceOf (separator, false, false);
            const auto name = share.fromFirstOccurrenceOf (separator, false, false).upToFirstOccurrenceOf (separator, false, false);
            return juce::File (separator + separator + server + separator + name + separator);
        }

        return juce::File (path.upToFirstOccurrenceOf (separator, true, false));
    }

    // Where the way down to a folder starts: the deepest trusted folder that holds it (or is it),
    // else the root of its file system.
    juce::File startingPoint (const juce::File& folder)
    {
        juce::File best;

        for (auto& trusted : SpecialFolders::trusted())
            if ((folder == trusted || folder.isAChildOf (trusted))
                 && trusted.getFullPathName().length() > best.getFullPathName().length() && trusted.isDirectory())
                best = trusted;

        return best != juce::File() ? best : fileSystemRoot (folder);
    }

    // The names on the way from start down to folder.
    juce::StringArray namesBelow (const juce::File& start, const juce::File& folder)
    {
        if (folder == start)
            return {};

        return juce::StringArray::fromTokens (folder.getRelativePathFrom (start), juce::File::getSeparatorString(), {});
    }

    // Windows takes either slash as a separator; elsewhere a backslash belongs to the name.
    bool isPlainName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".."
            && ! name.containsAnyOf (juce::String ("/") + juce::File::getSeparatorString());
    }
}

std::unique_ptr<HeldFolder> HeldFolder::open (const juce::File& folder, juce::String& problem)
{
    juce::Array<juce::File> created;
    const auto start = startingPoint (folder);
    auto held = openTrustedFolder (start, problem);

    for (auto& name : namesBelow (start, folder))
    {
        if (held == nullptr)
            break;

        held = held->openFolder (name);

        if (held == nullptr)
            problem = "No folder can be reached at " + folder.getFullPathName() + " without passing a link";
    }

    return held;
}

std::unique_ptr<HeldFolder> HeldFolder::create (const juce::File& folder, Rules rules,
                                                juce::Array<juce::File>& created, juce::String& problem)
{
    // A path that names no folder has no place for one: the root itself, or nothing at all.
    if (folder.getFullPathName().isEmpty())
    {
        problem = "Cannot create parent directory";
        return {};
    }

    const auto start = startingPoint (folder);
    auto held = openTrustedFolder (start, problem);
    auto reached = start;

    for (auto& name : namesBelow (start, folder))
    {
        if (held == nullptr)
            break;

        bool made = false, taken = false;
        auto next = held->child (name, Opening::orMade, rules, made, taken);
        reached = reached.getChildFile (name);

        if (made)
            created.add (reached);

        // In the system's own words, as for a folder made by path: a file or link at the name
        // reads as a name already taken.
        if (next == nullptr)
            problem = lastProblem();

        held = std::move (next);
    }

    return held;
}

std::unique_ptr<HeldFolder> HeldFolder::openFolder (const juce::String& name) const
{
    bool made = false, taken = false;
    return child (name, Opening::existing, Rules::inherited, made, taken);
}

std::unique_ptr<HeldFolder> HeldFolder::createFolder (const juce::String& name, Rules rules, bool& made) const
{
    bool taken = false;
    return child (name, Opening::orMade, rules, made, taken);
}

std::unique_ptr<HeldFolder> HeldFolder::createNewFolder (const juce::String& name, Rules rules, bool& taken) const
{
    bool made = false;
    return child (name, Opening::onlyNew, rules, made, taken);
}

HeldFolder::Poured HeldFolder::pour (juce::InputStream& source, const Writing& how,
                                     const std::function<bool (const char*, size_t)>& out)
{
    constexpr int chunkSize = 65536;
    const auto remaining = source.getTotalLength() >= 0 ? source.getTotalLength() - source.getPosition() : -1;
    juce::HeapBlock<char> chunk (chunkSize);
    Poured poured;

    for (int n; poured.wrote && (n = source.read (chunk, chunkSize)) > 0; poured.written += n)
    {
        if (how.onChunk)
            how.onChunk (chunk, (size_t) n);

        poured.wrote = out (chunk, (size_t) n);
    }

    poured.complete = remaining >= 0 ? poured.written == remaining : source.isExhausted();
    return poured;
}

HeldFolder::Written HeldFolder::write (const juce::String& name, juce::InputStream& source) const
{
    return write (name, source, Writing());
}

bool HeldFolder::removeAll() const
{
    bool removed = true;

    for (auto& entry : list())
    {
        if (entry.kind == Kind::folder)
        {
            auto inner = openFolder (entry.name);
            removed = inner != nullptr && inner->removeAll() && removed;
            inner.reset();
            removed = removeFolder (entry.name) == Removal::removed && removed;
        }
        else
        {
            removed = removeEntry (entry.name) && removed;
        }
    }

    return removed;
}

bool HeldFolder::isUsableName (const juce::String& name)
{
    return isPlainName (name);
}

// "_temp" in it, as in the names JUCE gives its temporary files.
juce::String HeldFolder::partName()
{
    return ".sorna_temp" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".part";
}
