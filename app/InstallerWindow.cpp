/*
 * Builds the installer's one top-level window: a drawn title bar that carries the product icon, a
 * fixed size, and the installer screen as its content, all drawn with a look-and-feel the window
 * owns and also sets as the process-wide default. On teardown the screen is detached and deleted
 * before that look-and-feel goes.
 */
#include "app/InstallerWindow.h"
#include "product/Product.h"
#include "look/InstallerLookAndFeel.h"
#include "resources/BinaryResources.h"
#include "ui/InstallerComponent.h"

InstallerWindow::InstallerWindow()
    : DocumentWindow (juce::String (Product::name) + " demo - Installer",
                      juce::Colours::black,
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      true)
{
    {
        // The default look-and-feel is shared by every component, so it is swapped only while the
        // message thread is locked.
        const juce::MessageManagerLock lock;
        lookAndFeel = std::make_unique<InstallerLookAndFeel>();
        setLookAndFeel (lookAndFeel.get());
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setTitleBarHeight (titleBarHeight);

    // The product's icon beside the title, where a native title bar would show it; on Linux
    // the window manager gets it too.
    const auto icon = BinaryResources::windowIcon();
    setIcon (juce::ImageCache::getFromMemory (icon.data, static_cast<int> (icon.size)));

    content = std::make_unique<InstallerComponent>();
    // Not owned by the window: the content pointer keeps the screen, so the destructor controls
    // when it is deleted.
    setContentNonOwned (content.get(), false);
}

InstallerWindow::~InstallerWindow()
{
    clearContentComponent();
    content.reset();
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
}

void InstallerWindow::focusGained (FocusChangeType)
{
    content->getInstallButton().grabKeyboardFocus();
}

void InstallerWindow::closeButtonPressed()
{
    // Quits only when the user confirms the abort question; otherwise the window stays open.
    if (InstallerComponent::abortQuestion (this))
        content->quitApplication();
}
