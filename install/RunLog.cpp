/*
 * Splits text into lines and hands them to a LogFile under a lock, so lines from calls on
 * different threads never interleave within one write. The header, report and exit-code writers
 * only build text for write, and writeToErrorStream goes straight to stderr.
 */
#include "install/RunLog.h"
#include "product/Product.h"

#include <cstdio>

RunLog::RunLog() = default;
RunLog::~RunLog() = default;

bool RunLog::open (const juce::File& logFile, juce::String& whyNot)
{
    // Opening happens outside the lock and only the swap is guarded; a failed open leaves the file
    // null, so later lines are dropped.
    auto opened = LogFile::open (logFile, whyNot);
    const juce::ScopedLock sl (lock);
    file = std::move (opened);
    return file != nullptr;
}

bool RunLog::isOpen() const
{
    return file != nullptr;
}

void RunLog::writeHeader (const juce::String& program, const juce::String& argumentsAsGiven, const juce::String& options)
{
    write (juce::String (Product::name) + " " + Product::versionString() + " (build " + juce::String (Product::build) + ") "
           + program + ", started " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S") + "\n"
           + "Arguments: " + argumentsAsGiven + "\n"
           + "Options: " + options);
}

void RunLog::write (const juce::String& text)
{
    auto lines = juce::StringArray::fromLines (text);

    // For "a\nb\n", fromLines gives "a", "b" and "", so the last element goes; an empty text
    // writes no line.
    if (text.endsWithChar ('\n') || text.isEmpty())
        lines.remove (lines.size() - 1);

    const juce::ScopedLock sl (lock);

    if (file != nullptr)
        for (const auto& line : lines)
            file->writeLine (line);
}

void RunLog::writeReport (const juce::String& title, const juce::String& message)
{
    write ("Report: " + title + "\n" + message);
}

void RunLog::writeExitCode (int code, const juce::String& meaning)
{
    // With meaning "done" and code 2 the line reads "Exit code: 2 (done)"; an empty meaning gives
    // just "Exit code: 2".
    write ("Exit code: " + juce::String (code) + (meaning.isNotEmpty() ? " (" + meaning + ")" : juce::String()));
}

void RunLog::writeToErrorStream (const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stderr);
    std::fflush (stderr);
}
