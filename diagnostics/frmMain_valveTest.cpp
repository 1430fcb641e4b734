// "Valve Test": the main window opens the valve-test window and lends it
// what a test needs, remote control entered and left as its own button does,
// the setpoint that the dial shows, PV and the mode lock. A test is stepped
// by the main window's 100 ms sample tick and ends when the link is lost.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "diagnostics/frmValveTest.h"
#include "link/Commands.h"
#include "platform/Dialogs.h"
#include "platform/Timer.h"
#include "service/DeviceAnswer.h"
#include "service/RemoteSetpoint.h"

class frmMain::ValveTestHost : public QObject, public valvetest::Host
{
public:
    explicit ValveTestHost(frmMain &window) : QObject(&window), w(window) {}

    QString model() const override { return w.data.ModelNo; }
    QString serial() const override { return w.data.SerialNo; }
    QString firmware() const override { return w.data.VersionNo; }
    bool linkUp() const override { return w.m_link.isConnected(); }
    qint64 nowMs() const override { return w.now(); }

    void requestPv() override { w.SendAndWait(QLatin1String(command::Live), service::AnswerWaitMs); }
    double pv() const override { return w.readings.Live.pv.value; }
    std::optional<qint64> pvAgeMs() const override
    {
        const Freshness &live = w.readings.Sampling.live();
        if (!live.any())
            return std::nullopt;
        // Fresh means within the limit; an old reading is older than it.
        return live.fresh(w.now()) ? 0 : Freshness::LimitMs;
    }

    valvetest::Answer enterRemoteControl() override
    {
        w.SendAndWait(QLatin1String(command::MainControlOff), service::AnswerWaitMs);
        // Only the answer to "%R1" counts.
        const SerialLink::Reply started = w.SendAndWait(QLatin1String(command::RemoteControlOn), service::AnswerWaitMs);
        if (!started.completed)
            return valvetest::Answer::LinkDown;
        return answerOf(started);
    }

    void sendSetpoint(int16_t tenths) override
    {
        w.remote.RemoteSetpoint = tenths;
        w.UpdateDial();
        if (w.m_link.poll(service::setpointCommand(w.remote.RemoteSetpointText)))
            w.m_link.poll(QLatin1String(command::Live));
    }

    valvetest::Answer leaveRemoteControl() override
    {
        const SerialLink::Reply off = w.SendAndWait(QLatin1String(command::MainControlOn), service::AnswerWaitMs);
        if (!off.completed)
            return valvetest::Answer::LinkDown;
        return answerOf(off);
    }

    bool modesFree() const override { return w.m_mode == Mode::Idle && w.m_link.isConnected() && !w.isWaiting(); }

    // A test is a mode of the main window: it runs alone, and a lost link
    // ends it through the window (frmMain::leaveModesForLostLink).
    void lockModes(bool locked) override { w.setMode(locked ? Mode::ValveTest : Mode::Idle); }

    bool openReport(const QString &recordFile) override { return w.OpenReport(recordFile); }

private:
    static valvetest::Answer answerOf(const SerialLink::Reply &reply)
    {
        if (reply.fail())
            return valvetest::Answer::Fail;
        return reply.ok() ? valvetest::Answer::Ok : valvetest::Answer::None;
    }

    frmMain &w;
};

void frmMain::cmdValveTest_Click()
{
    if (isWaiting())
        return;
    if (m_valveTest) {
        m_valveTest->show();
        m_valveTest->raise();
        m_valveTest->activateWindow();
        return;
    }
    if (!m_valveTestHost)
        m_valveTestHost = new ValveTestHost(*this);
    // Asked like every other question before the valve moves: OK or Cancel,
    // and Enter or Esc cancels.
    const auto confirm = [this](const QString &text, const QString &title) {
        enum { Start, Cancel };
        return cdia.question(text, title, {QStringLiteral("OK"), QStringLiteral("Cancel")}, Cancel, Cancel) == Start;
    };
    m_valveTest = new frmValveTest(*m_valveTestHost, cdia, confirm, this);
    m_valveTest->setAttribute(Qt::WA_DeleteOnClose);
    connect(ui.timers.tmrSample, &Timer::tick, m_valveTest, &frmValveTest::tmrSample_Timer);
    connect(&m_link, &SerialLink::refused, m_valveTest, &frmValveTest::commandRefused);
    connect(m_valveTest, &frmValveTest::testEnded, this,
            [this](const valvetest::Result &result) { data.Visits.addValveTest(result); });
    m_valveTest->show();
}

frmValveTest *frmMain::valveTestWindow() const
{
    return m_valveTest;
}
