/*
 * Runs one installation attempt from start to end. It logs the choices, has FolderChecks create
 * the chosen folders, then hands a job to the caller's runner, which calls it with a progress
 * sink. LoggingProgress sits between the job and that sink: each status message ends the previous
 * step, which is logged as done or as failed with the lines errorText gained meanwhile. The
 * outcome's kind and exit code follow from the checks, from whether the job ran to its end, and
 * from whether errorText stayed empty.
 */
#include "install/InstallSession.h"
#include "install/ExitCodes.h"
#include "install/RunLog.h"
#include "product/Product.h"
#include "targets/FolderChecks.h"
#include "targets/PluginFormat.h"

namespace
{
    // Writes each of the job's steps to the log as it ends. The job names a step as it begins
    // it and appends a line to errorText for each failure, so a step has ended when the next one
    // begins or the job returns; the lines it appended are its failures.
    class LoggingProgress : public InstallProgress
    {
    public:
        // Holds references only, so the errorText the job appends to and the log must outlive it;
        // it lives inside a single job call.
        LoggingProgress (InstallProgress& p, const juce::String& e, RunLog& l) : shown (p), errorText (e), log (l) {}

        void setStatusMessage (const juce::String& status) override
        {
            // Ending the previous step first makes each status message both a step's start and its
            // predecessor's end; failuresFrom then marks where this step's lines begin in
            // errorText.
            endStep();
            step = status;
            failuresFrom = errorText.length();
            shown.setStatusMessage (status);
        }

        void setProgress (double value) override  { shown.setProgress (value); }
        bool shouldStop() override                 { return shown.shouldStop(); }

        void endStep()
        {
            // No step is open, either because none has begun or because it was already logged, so
            // the closing call after the job returns cannot log the last step twice.
            if (step.isEmpty())
                return;

            // The hint on running as administrator follows every failure; it is none itself.
            auto failures = juce::StringArray::fromLines (errorText.substring (failuresFrom).replace (Product::administratorHint(), "\n"));
            failures.removeEmptyStrings();

            if (failures.isEmpty())
                log.write ("Done: " + step);
            else
                log.write ("Failed: " + step + "\n    " + failures.joinIntoString ("\n    "));

            step.clear();
        }

    private:
        InstallProgress& shown;
        const juce::String& errorText;
        RunLog& log;
        juce::String step;
        int failuresFrom = 0;
    };

    // Reports nowhere and never asks the job to stop.
    struct UnseenProgress : public InstallProgress
    {
        void setStatusMessage (const juce::String&) override {}
        void setProgress (double) override {}
        bool shouldStop() override  { return false; }
    };

    void writeChoices (const InstallOptions& options, RunLog& log)
    {
        // Logged before any folder is made. Plug-in rows are numbered from 1, and a row lacking a
        // format or a folder shows "no format" or "none".
        juce::StringArray lines { "Installing:", "    Programs folder: " + options.standaloneFolder };

        for (int i = 0; i < options.pluginRows.size(); ++i)
        {
            const auto& row = options.pluginRows.getReference (i);
            lines.add ("    Plug-in folder " + juce::String (i + 1) + " (" + (row.format != none ? getFormatKey (row.format) : juce::String ("no format"))
                       + "): " + (row.folder.isNotEmpty() ? row.folder : juce::String ("none")));
        }

        lines.add (juce::String ("    Desktop shortcut: ") + (options.createDesktopShortcut ? "yes" : "no"));
        log.write (lines.joinIntoString ("\n"));
    }
}

InstallSession::JobRunner InstallSession::unseen()
{
    return [] (const Job& job)
    {
        // Lives only for the one job call, and the job never sees a stop request.
        UnseenProgress progress;
        return job (progress);
    };
}

InstallSession::Outcome InstallSession::install (const InstallOptions& options, InstallProperties& properties,
                                                  juce::String& errorText, const JobRunner& runJob, RunLog& log)
{
    errorText.clear();
    writeChoices (options, log);

    juce::StringArray pluginFolders;

    for (const auto& row : options.pluginRows)
        pluginFolders.add (row.folder);

    const auto checks = FolderChecks::createChosenFolders (pluginFolders, options.standaloneFolder);

    // When any chosen folder could not be made, the job never starts and the report goes only to
    // the log and the outcome.
    if (checks.failed())
    {
        log.writeReport (checks.errorTitle, checks.errorMessage);
        return { Outcome::Kind::folderNotCreated, checks.errorTitle, checks.errorMessage, ExitCodes::folderNotCreated };
    }

    // The folders the checks made belong to the installation; a stopped job removes a
    // stand-alone folder among them again.
    auto checked = options;
    checked.createdFolders = checks.created;

    juce::StringArray kept;
    // kept is filled inside the job call, so it is read only after runJob has returned.
    const auto ranToEnd = runJob ([&] (InstallProgress& progress)
    {
        LoggingProgress logged (progress, errorText, log);
        InstallJob job (checked, properties, errorText, logged);
        log.write ("    Content folder: " + job.getContentFolder());
        const auto ran = job.run();
        // The last step has no following status message to end it, so it is ended here, after run
        // returns.
        logged.endStep();
        kept = job.getKeptFiles();
        return ran;
    });

    // A stopped job gets no completion report, so the lines in errorText are not reported.
    if (! ranToEnd)
    {
        log.write ("Cancelled: the installation stopped before its end.");
        return { Outcome::Kind::cancelled, {}, {}, ExitCodes::cancelled };
    }

    const auto message = completionMessage (errorText, kept);
    log.writeReport (completionTitle(), message);
    // Failure lines still count as installed, but with their own exit code.
    return { Outcome::Kind::finished, completionTitle(), message,
             errorText.isEmpty() ? ExitCodes::installed : ExitCodes::installedWithFailures };
}

juce::String InstallSession::completionTitle()
{
    return "Installation Complete";
}

juce::String InstallSession::completionMessage (const juce::String& errorText, const juce::StringArray& kept)
{
    // Each part appears only when it has content: the error lines as the job wrote them, and the
    // kept files one per line with a closing line break.
    return "Thank you for installing " + juce::String (Product::name) + "!\n"
           + (errorText.isNotEmpty() ? "The following errors occurred during installation:\n" + errorText : juce::String())
           + (kept.isEmpty() ? juce::String() : "These files you changed were kept as they are:\n" + kept.joinIntoString ("\n") + "\n");
}
