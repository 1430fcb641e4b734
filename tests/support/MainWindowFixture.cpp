/*
 * Builds the real main window on the fixture's own data, scripted port and dialogs, and runs its
 * start-up and sample tick by hand, so a test decides when the port answers and when the clock
 * moves.
 */
#include "MainWindowFixture.h"

#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

MainWindowFixture::MainWindowFixture() : window(std::make_unique<frmMain>(data, port, dialogs))
{
    window->setClock(clock);
}

MainWindowFixture::~MainWindowFixture()
{
    // The window is destroyed first, while the data, port, dialogs and clock it was built on still
    // exist.
    window.reset();
}

void MainWindowFixture::startWithDevice()
{
    port.setAvailablePorts({2});
    // The answer to "?" is scripted before Form_Load, so discovery finds the controller on port 2;
    // clearWrites then drops the start-up traffic, leaving only a test's own writes to check.
    port.answer("?", Identification, 5);
    window->Form_Load();
    window->show();
    port.clearWrites();
}

void MainWindowFixture::startWithoutDevice()
{
    port.setAvailablePorts({});
    window->Form_Load();
    window->show();
}

void MainWindowFixture::sample()
{
    clock.advance(SampleClock::PeriodMs);
    window->tmrSample_Timer();
}

void MainWindowFixture::run(int ms)
{
    QTest::qWait(ms);
}

bool MainWindowFixture::onlyReportUsable(const MainControls &ui)
{
    // Run enabled or Report disabled already fails the check.
    if (ui.connection.cmdRun->isEnabled() || !ui.panel.cmdReport->isEnabled())
        return false;
    const QList<QPushButton *> buttons = ui.panel.FrameControlPanel->findChildren<QPushButton *>();
    return std::all_of(buttons.begin(), buttons.end(),
                       [&](const QPushButton *b) { return ui.panel.needsNoController(b) || !b->isEnabled(); });
}
