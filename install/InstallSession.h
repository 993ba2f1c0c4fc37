#pragma once

#include "install/InstallJob.h"

#include <functional>

class RunLog;

// What "Accept and install" sets going, the same for the screen and for an unattended run: the
// checks that create the chosen folders, the job (which cleans up after itself where it stops),
// and the report, each written to the log as it happens.
namespace InstallSession
{
    using Job = std::function<bool (InstallProgress& progress)>;

    // Runs the job where its progress can be shown (the progress window) or not; returns what
    // the job returned: true when it ran to its end.
    using JobRunner = std::function<bool (const Job& job)>;

    // Runs the job on the calling thread, showing nothing and never stopping it.
    JobRunner unseen();

    struct Outcome
    {
        enum class Kind
        {
            folderNotCreated,   // nothing was installed; title and message say which folder and why
            cancelled,          // the job stopped at a stop request
            finished            // the job ran to its end; title and message are the completion report
        };

        Kind kind = Kind::cancelled;
        juce::String title, message;
        int exitCode = 0;       // ExitCodes
    };

    // errorText starts empty, so that the report holds only this attempt's failures. The log
    // gets the choices, a line for each of the job's steps as it ends ("Done: step" or
    // "Failed: step" with the failure lines it added) and the box's title and message.
    Outcome install (const InstallOptions& options, InstallProperties& properties, juce::String& errorText,
                     const JobRunner& runJob, RunLog& log);

    // The completion box: its title, and its message for the job's failure lines and the files
    // the user had changed that it kept as they are, one line each.
    juce::String completionTitle();
    juce::String completionMessage (const juce::String& errorText, const juce::StringArray& kept = {});
}
