// The desktop program's windows on a Wayland compositor (weston, started by
// wayland_session_test.sh): message boxes keep their title bar, a position the platform does not
// tell is not stored as 0,0, and the keyboard lights are shown as out of reach.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "platform/lock_lights.h"
#include "platform/qt_messages.h"
#include "ui/mail_text_window.h"
#include "ui/options_window.h"
#include "ui/remember.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

constexpr int kBoundMs = 20000;

class WaylandSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "wayland") << "run by wayland_session_test.sh";
    }
    // The main window on screen, framed by the platform's decoration.
    static void ShowFramed(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kBoundMs));
        ASSERT_GT(window.windowHandle()->frameMargins().top(), 0)
            << "windows are drawn without a title bar here";
    }
};

TEST_F(WaylandSession, MessageBoxesKeepTheirTitleBar) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
    ShowFramed(fixture.Window());
    TQtMessages messages;
    messages.SetMainWindow(&fixture.Window());
    SetMessages(&messages);

    QString title;
    int title_bar = -1;
    Qt::WindowType kind = Qt::Widget;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                box = QApplication::activeModalWidget();
                return box && box->windowHandle() && box->windowHandle()->isExposed();
            },
            kBoundMs);
        if (shown) {
            title = box->windowTitle();
            title_bar = box->windowHandle()->frameMargins().top();
            kind = box->windowType();
            modal = box->isModal();
        }
        if (auto* message_box = qobject_cast<QMessageBox*>(box)) message_box->accept();
    });
    messages.MsgBox("Hallo", TMsgButtons::Ok, TMsgIcon::Information);
    SetMessages(&fixture.Messages());

    EXPECT_EQ(title, "Tagwacht");
    // A window-modal box would become a sheet of its window, which Wayland shows bare.
    EXPECT_EQ(kind, Qt::Dialog);
    EXPECT_GT(title_bar, 0);
    // It still holds up the window it belongs to while it is open.
    EXPECT_TRUE(modal);
}

TEST_F(WaylandSession, APositionThePlatformDoesNotTellIsNotStoredAsZero) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
    TTWOptions& options = fixture.App().Options;
    options.Left = 160;
    options.Top = 120;
    options.Width = 700;
    options.Height = 500;
    fixture.Window().PlaceFromOptions();
    ShowFramed(fixture.Window());
    const TWindowLayout layout = fixture.Window().CurrentLayout();
    EXPECT_EQ(layout.Left, 160);
    EXPECT_EQ(layout.Top, 120);
    EXPECT_EQ(layout.Width, fixture.Window().width());
    EXPECT_EQ(layout.Height, fixture.Window().height());
}

TEST_F(WaylandSession, KeyboardLightsAreShownOutOfReachWithTheReason) {
    // An X display left over in the environment must not lead the light show there.
    setenv("DISPLAY", ":0", 1);
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
    TTWRemember& remember = *fixture.App().Remember;
    remember.SetLockLights(CreateDesktopLockLights());
    EXPECT_FALSE(remember.HasLockLights());

    TfMailText mail_text;
    TfOptions window(fixture.App(), fixture.Window(), mail_text);
    window.SetKeyboardLightsAvailable([&remember] { return remember.HasLockLights(); });
    window.ShowOptions();
    window.Pages()->setCurrentIndex(1);
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("Step2_Keyboard"))->isEnabled());
    QLabel* note = window.findChild<QLabel*>(QStringLiteral("Step2_lKeyboardNote"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), GetText(kTextNoKeyboardLights));
    window.close();
}

}  // namespace
}  // namespace tw::test
