/*
 * Runs one uninstallation: unless silent, asks the user to confirm, then builds and carries out a
 * RemovalPlan for the installation found from the properties file in the application data folder.
 * The report goes to the log and, unless silent, to a message box, and the exit code goes to
 * SelfRemoval, which is handed the running uninstaller's own file and calls back into the plan to
 * remove the folders that then became empty.
 */
#include "uninstall/Uninstallation.h"
#include "install/ExitCodes.h"
#include "install/InstallProperties.h"
#include "install/RunLog.h"
#include "look/InstallerLookAndFeel.h"
#include "look/ScreenFit.h"
#include "platform/SelfRemoval.h"
#include "platform/SpecialFolders.h"
#include "product/Product.h"
#include "uninstall/RemovalPlan.h"

namespace
{
    juce::String productAndVersion()
    {
        return juce::String (Product::name) + " " + Product::versionString();
    }

    // The boxes wear the installer's look while they are shown, at its scale.
    struct BoxLook
    {
        InstallerLookAndFeel lookAndFeel;

        BoxLook()
        {
            ScreenFit::fitToMainDisplay (ScreenFit::windowWidth, ScreenFit::windowHeight);
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        }

        // The default is reset in the destructor's body, while lookAndFeel still exists, since
        // members are destroyed only after it.
        ~BoxLook()  { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    };
}

int Uninstallation::run (const juce::File& installedUninstaller, bool silent, RunLog& log)
{
    // Held until run returns, so the look stays on the final report box too.
    std::unique_ptr<BoxLook> look;

    if (! silent)
    {
        look = std::make_unique<BoxLook>();

        if (! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                  "Uninstall " + productAndVersion(),
                                                  "Do you really want to remove " + productAndVersion() + "?",
                                                  "Remove", "Cancel", nullptr, nullptr))
        {
            log.write ("Cancelled: nothing was removed.");
            // Cancelling ends with code 1 and asks SelfRemoval to remove nothing.
            log.writeExitCode (1, ExitCodes::uninstallerMeaning (1));
            SelfRemoval::finish (1, false, {});
            return 1;
        }
    }

    const auto product = InstalledProduct::find (InstallProperties (SpecialFolders::applicationData()).getPropertiesFile());
    RemovalPlan plan (product);
    // The file SelfRemoval will remove itself is left alone by the plan, along with its folder.
    plan.carryOut (SelfRemoval::fileLeftToFinish());

    const auto reportTitle = juce::String (Product::name) + " was removed";
    log.writeReport (reportTitle, plan.reportMessage());

    if (! silent)
        juce::AlertWindow::showMessageBox (plan.isComplete() ? juce::MessageBoxIconType::InfoIcon
                                                             : juce::MessageBoxIconType::WarningIcon,
                                           reportTitle, plan.reportMessage(), "OK");

    // 1 also when anything failed and a later run is needed.
    const auto exitCode = plan.isComplete() ? 0 : 1;
    log.writeExitCode (exitCode, ExitCodes::uninstallerMeaning (exitCode));

    // Only the installed uninstaller goes, never a copy run from elsewhere.
    const bool removeUninstaller = plan.isComplete()
        && product.standaloneFolder != juce::File()
        && installedUninstaller == product.standaloneFolder.getChildFile (Product::uninstallerName);

    // The callback lets the plan remove the folders emptied once the uninstaller's own file is
    // gone.
    SelfRemoval::finish (exitCode, removeUninstaller, [&plan] { plan.removeEmptyFolders(); });
    return exitCode;
}
