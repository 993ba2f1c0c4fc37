#pragma once

#include "platform/LogFile.h"

// A program's log, written line by line as things happen into the file that /LOG names (see
// LogFile), so that a run that ends abruptly still leaves what it did. Without a file it takes
// every line and writes nothing. The installation job's thread writes to it too.
//
// The lines: a header (product, version and build, the program, when it started, the arguments
// as given and the options as understood), then what the program did, then the report the user
// was shown, or in a silent run would have been shown ("Report: " and the box's title, then its
// message line by line), and last "Exit code: N (meaning)".
class RunLog
{
public:
    RunLog();
    ~RunLog();

    // Writes into the file from now on; false, with the reason, when the file cannot be used.
    bool open (const juce::File& file, juce::String& whyNot);
    bool isOpen() const;

    void writeHeader (const juce::String& program, const juce::String& argumentsAsGiven, const juce::String& options);

    // Each line of the text as a line of the log; a closing line break adds no empty line.
    void write (const juce::String& text);

    void writeReport (const juce::String& title, const juce::String& message);
    void writeExitCode (int code, const juce::String& meaning);

    // Where a program says what was wrong with its command line when it has no log to say it in.
    static void writeToErrorStream (const juce::String& text);

private:
    juce::CriticalSection lock;
    std::unique_ptr<LogFile> file;

    JUCE_DECLARE_NON_COPYABLE (RunLog)
};
