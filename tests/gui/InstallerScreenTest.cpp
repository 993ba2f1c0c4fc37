/*
 * Exercises the installer window and its screen in-process, from chrome and layout to painting and
 * the close dialog. The fixture builds a real window at its start-up size, shows it and pumps
 * messages before each test reads bounds or snapshots. Tests then check the window chrome, the
 * pixel layout of the plug-in rows and the controls below them, how pressing the add-row button
 * grows the list and pushes later controls down, texts, accessible titles and tab order, the
 * painted logos, and the abort question on close. Rows sit in a view of their own, so their
 * positions go through onScreen before comparison, while the controls below compare with plain
 * bounds.
 */
#include <gtest/gtest.h>

#include "app/InstallerWindow.h"
#include "ui/InstallerComponent.h"
#include "resources/BinaryResources.h"
#include "tests/support/GuiHelpers.h"
#include "tests/support/Sandbox.h"

namespace
{
    using juce::Rectangle;

    // The screen inside the real window, at the start-up size.
    struct WindowFixture : public ::testing::Test
    {
        // Declared before the window, so it is constructed first and destroyed last, outliving the
        // window.
        Sandbox sandbox;
        std::unique_ptr<InstallerWindow> window;

        void SetUp() override
        {
            // A fresh window per test, sized to the start-up constants before it is shown and then
            // pumped, so no test sees state left by another.
            window = std::make_unique<InstallerWindow>();
            window->setSize (InstallerWindow::startWidth, InstallerWindow::startHeight);
            window->setVisible (true);
            pumpMessages();
        }

        InstallerComponent& screen() { return window->getScreen(); }
        // No bounds check: callers keep i below getPluginRows().size(), e.g. row (7) only after
        // five presses have made eight rows.
        const PluginFolderRow& row (int i) { return *screen().getPluginRows()[i]; }

        // Where a control lies on the screen (the plug-in rows sit in a view of their own).
        Rectangle<int> onScreen (const juce::Component& c) { return screen().getLocalArea (&c, c.getLocalBounds()); }
    };

    // Counts the rows whose folder editor shares the add button's Y; 1 means the button lines up
    // with exactly one row.
    int countAddRowButtonRows (InstallerComponent& screen)
    {
        int beside = 0;
        for (auto* r : screen.getPluginRows())
            if (screen.getAddRowButton().getY() == r->folderEditor->getY())
                ++beside;
        return beside;
    }
}

TEST_F (WindowFixture, WindowHasItsFixedTitleSizeAndButtons)
{
    EXPECT_EQ (window->getName(), "Sorna demo - Installer");
    EXPECT_EQ (window->getWidth(), 800);
    EXPECT_EQ (window->getHeight(), 720);
    // 798 = 800 - 2, and 693 = 720 - 25 (title bar) - 2, so the screen is 2 pixels smaller than
    // the window's client area each way.
    EXPECT_EQ (screen().getWidth(), 798);
    EXPECT_EQ (screen().getHeight(), 693);
    EXPECT_EQ (window->getTitleBarHeight(), 25);
    EXPECT_FALSE (window->isResizable());
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    // The style flags may carry other bits; masking with the maximise flag alone checks just that
    // this one is absent.
    EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
    ASSERT_NE (window->getCloseButton(), nullptr);
    ASSERT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    // Compared by address: the window uses the shared default object itself.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &window->getLookAndFeel());
}

TEST_F (WindowFixture, TheTitleBarShowsTheProductIconTheBuildDrew)
{
    const auto block = BinaryResources::windowIcon();
    const auto icon = juce::ImageFileFormat::loadFrom (block.data, block.size);
    // A Rectangle built from two ints sits at (0, 0), so this checks a 32 x 32 image.
    ASSERT_EQ (icon.getBounds(), Rectangle<int> (32, 32));
    // The centre pixel is fully opaque.
    EXPECT_EQ (icon.getPixelAt (16, 16).getAlpha(), 255);

    // The icon's tile is the only thing in the title bar with a blue tinge (its greys lean
    // blue; the bar, its text and its buttons do not).
    const auto tintedPixels = [this]
    {
        // Only the title-bar strip, the full window width by the title-bar height, is captured.
        const auto bar = window->createComponentSnapshot ({ 0, 0, window->getWidth(), window->getTitleBarHeight() }, false);
        int tinted = 0;
        for (int y = 0; y < bar.getHeight(); ++y)
            for (int x = 0; x < bar.getWidth(); ++x)
                if (const auto c = bar.getPixelAt (x, y); c.getBlue() >= c.getRed() + 4)
                    ++tinted;
        return tinted;
    };

    // More than 20 tinted pixels with the icon, none once it is cleared with an empty image, ties
    // the tint to the icon alone.
    EXPECT_GT (tintedPixels(), 20);
    window->setIcon ({});
    EXPECT_EQ (tintedPixels(), 0);
}

TEST_F (WindowFixture, ControlsSitAtTheWorkedLayout)
{
    for (int i = 0; i < 3; ++i)
    {
        // Rows are 25 high on a 30 pitch: tops at 110, 140 and 170, with 5 pixels between rows.
        const int y = 110 + 30 * i;
        // The editor spans 129 to 566, the format box 571 to 666 after a 5-pixel gap, and the
        // browse button 674 to 699.
        EXPECT_EQ (onScreen (*row (i).folderEditor), Rectangle<int> (129, y, 437, 25)) << i;
        EXPECT_EQ (onScreen (*row (i).formatBox), Rectangle<int> (571, y, 95, 25)) << i;
        EXPECT_EQ (onScreen (*row (i).browseButton), Rectangle<int> (674, y, 25, 25)) << i;
    }

    // The add button shares the third row's 170 and ends at 124, 5 pixels left of the editors.
    EXPECT_EQ (onScreen (screen().getAddRowButton()), Rectangle<int> (89, 170, 35, 25));
    // 13 below the last row's bottom of 195; with no format box on this row the editor spans 129
    // to 666, the format box's right edge.
    EXPECT_EQ (screen().getStandaloneFolderEditor().getBounds(), Rectangle<int> (129, 208, 537, 25));
    EXPECT_EQ (screen().getStandaloneBrowseButton().getBounds(), Rectangle<int> (674, 208, 25, 25));
    EXPECT_EQ (screen().getShortcutToggle().getBounds(), Rectangle<int> (387, 253, 24, 24));
    EXPECT_EQ (screen().getLicenceView().getBounds(), Rectangle<int> (49, 338, 700, 235));
    EXPECT_EQ (screen().getCancelButton().getBounds(), Rectangle<int> (149, 623, 157, 35));
    EXPECT_EQ (screen().getInstallButton().getBounds(), Rectangle<int> (310, 623, 317, 35));

    // Every label ends exactly where its control begins: 129 for the folder rows and 387 for the
    // shortcut toggle.
    EXPECT_EQ (onScreen (screen().getPluginLabel()).getRight(), 129);
    EXPECT_EQ (screen().getStandaloneLabel().getRight(), 129);
    EXPECT_EQ (screen().getShortcutLabel().getRight(), 387);
    EXPECT_EQ (onScreen (screen().getPluginLabel()).getY(), 110);
    EXPECT_EQ (screen().getStandaloneLabel().getY(), 208);
    EXPECT_EQ (screen().getShortcutLabel().getY(), 253);
}

TEST_F (WindowFixture, FivePressesOfPlusGiveEightRowsAndMoveTheRestDown)
{
    const auto windowBefore = window->getBounds();
    const auto licenceBefore = screen().getLicenceView().getBounds();

    for (int press = 1; press <= 5; ++press)
    {
        // Calls the listener directly rather than simulating a click, then pumps so the relayout
        // and window resize take effect.
        screen().buttonClicked (&screen().getAddRowButton());
        pumpMessages();

        // Each press adds one row, moving everything below by the 30-pixel row pitch.
        const int extra = press;
        EXPECT_EQ (screen().getPluginRows().size(), 3 + press);
        EXPECT_EQ (screen().getStandaloneFolderEditor().getY(), 208 + 30 * extra);
        EXPECT_EQ (screen().getShortcutToggle().getY(), 253 + 30 * extra);
        EXPECT_EQ (screen().getLicenceView().getY(), licenceBefore.getY() + 30 * extra);
        // The window grows by 8 per row, so the licence loses 22.
        EXPECT_EQ (screen().getLicenceView().getHeight(), licenceBefore.getHeight() - 22 * extra);
    }

    // Height grows by 5 x 8 = 40 while the top-left corner stays, so growth goes downward.
    EXPECT_EQ (window->getWidth(), windowBefore.getWidth() - 10);
    EXPECT_EQ (window->getHeight(), windowBefore.getHeight() + 40);
    EXPECT_EQ (window->getPosition(), windowBefore.getPosition());
    EXPECT_EQ (countAddRowButtonRows (screen()), 1);
    // The add button follows the newest row, index 7 after five presses.
    EXPECT_EQ (screen().getAddRowButton().getY(), row (7).folderEditor->getY());

    // A new row starts at VST (32 bit) with the optional-folder hint.
    EXPECT_EQ (row (7).formatBox->getSelectedId(), 1);
    EXPECT_EQ (row (7).folderEditor->getTextToShowWhenEmpty(), "extra plugin directory (optional)");
}

TEST_F (WindowFixture, PastAFiveLineLicenceTheRowsScrollKeepingTheNewestAndTheFocusedOneInView)
{
    // In view: on the screen between the header and the stand-alone row.
    const auto inView = [this] (const juce::Component& c)
    {
        const auto area = onScreen (c);
        // A zero-size area never counts as in view; otherwise the control must lie between the
        // header line at 110 and the top of the stand-alone editor.
        return ! area.isEmpty() && area.getY() >= 110 && area.getBottom() <= screen().getStandaloneFolderEditor().getY();
    };

    for (int press = 1; press <= 12; ++press)
    {
        screen().buttonClicked (&screen().getAddRowButton());
        pumpMessages();

        // Losing 22 per row from 235 leaves 103 after six presses but would leave 81 after seven,
        // so from then on the licence stops at 96 or more and rows must scroll instead.
        EXPECT_GE (screen().getLicenceView().getHeight(), 96) << press;
        EXPECT_TRUE (inView (screen().getAddRowButton())) << press;
        // The newest row is index 2 + press, e.g. row 14 after the twelfth press.
        EXPECT_TRUE (inView (*row (3 + press - 1).folderEditor)) << press;
    }

    // After twelve presses the first row has scrolled out.
    EXPECT_FALSE (inView (*row (0).folderEditor));

    // Focus can need the window in front and messages processed, so it is retried up to 20 times,
    // stopping once it holds.
    for (int attempt = 0; attempt < 20 && ! row (0).folderEditor->hasKeyboardFocus (false); ++attempt)
    {
        window->toFront (true);
        row (0).folderEditor->grabKeyboardFocus();
        pumpMessages();
    }

    ASSERT_TRUE (row (0).folderEditor->hasKeyboardFocus (false));
    // Focusing a scrolled-out row scrolls it back into view.
    EXPECT_TRUE (inView (*row (0).folderEditor));
}

TEST_F (WindowFixture, HintsLicenceAndTexts)
{
    // Only the first row's hint drops "(optional)"; rows 1 and 2, like added ones, show the
    // optional one.
    EXPECT_EQ (row (0).folderEditor->getTextToShowWhenEmpty(), "plugin directory");
    EXPECT_EQ (row (1).folderEditor->getTextToShowWhenEmpty(), "extra plugin directory (optional)");
    EXPECT_EQ (row (2).folderEditor->getTextToShowWhenEmpty(), "extra plugin directory (optional)");
    EXPECT_EQ (screen().getStandaloneFolderEditor().getTextToShowWhenEmpty(), "programs directory");

    EXPECT_EQ (screen().getInstallButton().getButtonText(), "Accept and install");
    EXPECT_EQ (screen().getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (screen().getAddRowButton().getButtonText(), "+");
    EXPECT_EQ (screen().getStandaloneLabel().getText(), "Standalone");
    EXPECT_EQ (screen().getPluginLabel().getText(), "Plugin");
    EXPECT_EQ (screen().getShortcutLabel().getText(), "Create desktop shortcut");
    EXPECT_TRUE (screen().getShortcutToggle().getToggleState());

    auto& licence = screen().getLicenceView();
    EXPECT_TRUE (licence.isReadOnly());
    EXPECT_TRUE (licence.isMultiLine());
    // The exact length pins the whole licence text, not just its opening line.
    EXPECT_EQ (licence.getText().length(), 3374);
    EXPECT_TRUE (licence.getText().startsWith ("Sorna End User License Agreement\n\n"));

    juce::StringArray items;
    for (int i = 0; i < row (0).formatBox->getNumItems(); ++i)
        items.add (juce::String (row (0).formatBox->getItemId (i)) + "=" + row (0).formatBox->getItemText (i));
    // IDs run 1 to 4 in list order; ID 1, the first entry, is what a new row starts with.
    EXPECT_EQ (items.joinIntoString (","), "1=VST (32 bit),2=VST (64 bit),3=VST3 (32 bit),4=VST3 (64 bit)");
}

TEST_F (WindowFixture, EveryControlHasAnAccessibleTitleAndTabGoesTopToBottom)
{
    // Titles number rows from 1 while row () indexes from 0.
    EXPECT_EQ (row (0).folderEditor->getTitle(), "Plugin folder 1");
    EXPECT_EQ (row (2).formatBox->getTitle(), "Plugin format 3");
    EXPECT_EQ (row (1).browseButton->getTitle(), "Browse for plugin folder 2");
    EXPECT_EQ (screen().getStandaloneFolderEditor().getTitle(), "Standalone folder");

    auto traverser = screen().createKeyboardFocusTraverser();
    const auto order = traverser->getAllComponents (&screen());
    ASSERT_FALSE (order.empty());

    int previousY = -1;
    for (auto* c : order)
    {
        EXPECT_TRUE (c->getTitle().isNotEmpty()) << c->getBounds().toString();
        // Y never falls along the traversal order, so Tab moves top to bottom; each Y is relative
        // to the component's own parent.
        EXPECT_GE (c->getY(), previousY) << c->getTitle();
        previousY = c->getY();
    }

    // The first stop is the first folder editor and the last is the install button.
    EXPECT_EQ (order.front(), row (0).folderEditor.get());
    EXPECT_EQ (order.back(), &screen().getInstallButton());
}

TEST_F (WindowFixture, PaintShowsTheTileLogosAndVersionLine)
{
    EXPECT_EQ (InstallerComponent::versionLine(), "Sorna v1.8 build 2616");

    const auto block = BinaryResources::productLogo();
    // Decoded through the image cache, the same route a painter can use, so pixels can be compared
    // exactly.
    const auto logo = juce::ImageCache::getFromMemory (block.data, static_cast<int> (block.size));
    const auto shot = screen().createComponentSnapshot (screen().getLocalBounds(), false);

    // Opaque logo pixels appear unchanged at (30, 20).
    int compared = 0;
    // Every third pixel each way, and only fully opaque ones, since translucent logo pixels blend
    // with the tile beneath.
    for (int y = 0; y < logo.getHeight(); y += 3)
        for (int x = 0; x < logo.getWidth(); x += 3)
            if (logo.getPixelAt (x, y).getAlpha() == 255)
            {
                EXPECT_EQ (shot.getPixelAt (30 + x, 20 + y).getARGB(), logo.getPixelAt (x, y).getARGB()) << x << "," << y;
                ++compared;
            }
    // At least 50 exact matches keep the check from passing on a nearly empty sample.
    EXPECT_GT (compared, 50);

    // The maker logo's light pixels lie inside the 247 x 110 area ending 25 pixels before the
    // right edge, fitted (scaled to 247 x 46) and centred vertically.
    Rectangle<int> bright;
    for (int y = 0; y < 110; ++y)
        for (int x = 400; x < 798; ++x)
            if (shot.getPixelAt (x, y).getBrightness() > 0.55f)
                bright = bright.isEmpty() ? Rectangle<int> (x, y, 1, 1) : bright.getUnion ({ x, y, 1, 1 });
    // The box runs from 798 - 25 - 247 = 526 to 773.
    EXPECT_GE (bright.getX(), 798 - 25 - 247);
    EXPECT_LE (bright.getRight(), 798 - 25);
    // Centred in 110 rows, a 46-high logo spans 32 to 78; 79 leaves a pixel of slack for
    // smoothing.
    EXPECT_GE (bright.getY(), 32);
    EXPECT_LE (bright.getBottom(), 79);

    // Version text: grey pixels inside (90, 63, 140, 30) and right of the logo's word.
    int grey = 0;
    // Samples x 200 to 229, inside the version box and past the logo's word, counting pixels whose
    // red sits in a mid-grey band.
    for (int y = 63; y < 93; ++y)
        for (int x = 200; x < 230; ++x)
            if (std::abs (shot.getPixelAt (x, y).getRed() - 0x80) < 24 && shot.getPixelAt (x, y).getRed() > 0x60)
                ++grey;
    EXPECT_GT (grey, 5);

    // The tile covers everything, corners included: nothing is left black.
    for (auto p : { juce::Point<int> (0, 0), { 797, 0 }, { 0, 692 }, { 797, 692 }, { 400, 600 } })
        EXPECT_GT (shot.getPixelAt (p.x, p.y).getBrightness(), 0.04f) << p.toString();
}

TEST_F (WindowFixture, CloseButtonAsksTheAbortQuestion)
{
    int quitRequests = 0;
    // Replaces the quit hook with a counter so Abort can be observed without ending the test
    // process.
    screen().quitApplication = [&] { ++quitRequests; };
    // Some text is typed so Cancel can be shown to leave the screen's state untouched.
    row (0).folderEditor->setText ("kept");

    {
        // Scoped in a block, so this answerer is destroyed before the second one is made.
        DialogAnswerer answer ("Cancel");
        window->closeButtonPressed();
        ASSERT_TRUE (answer.answered());
        EXPECT_EQ (answer.dialogs().getFirst().title, "Abort installation");
    }
    EXPECT_EQ (quitRequests, 0);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (row (0).folderEditor->getText(), "kept");

    DialogAnswerer answer ("Abort");
    window->closeButtonPressed();
    EXPECT_TRUE (answer.answered());
    // Abort calls the quit hook exactly once.
    EXPECT_EQ (quitRequests, 1);
}
