#pragma once
// What the valve-test window needs of the main window: the controller's
// identity and PV, remote control entered and left as "Remote Control" and
// "Exit Control" do, the setpoint sent with the dial following it, and the
// mode lock. The main window implements it (diagnostics/frmMain_valveTest.cpp);
// tests may script it.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace valvetest {

// How the controller answered a command it was given time to answer.
enum class Answer { Ok, Fail, None, LinkDown };

class Host
{
public:
    virtual ~Host() = default;

    virtual QString model() const = 0;
    virtual QString serial() const = 0;
    virtual QString firmware() const = 0;
    virtual bool linkUp() const = 0;
    virtual qint64 nowMs() const = 0;

    // Asks for a live record and waits for it; then PV and its age.
    virtual void requestPv() = 0;
    virtual double pv() const = 0;
    // How old PV is; nothing when none was ever received.
    virtual std::optional<qint64> pvAgeMs() const = 0;

    // "%C0", then "%R1" after 200 ms: the answer to "%R1".
    virtual Answer enterRemoteControl() = 0;
    // The remote setpoint (tenths) moves the dial and goes out with a
    // request for the live record.
    virtual void sendSetpoint(int16_t tenths) = 0;
    // "%C1" where the link is up; the answer.
    virtual Answer leaveRemoteControl() = 0;

    // Whether a test may start: no other mode runs and no wait is under way.
    virtual bool modesFree() const = 0;
    // The main window's other modes are locked while a test runs.
    virtual void lockModes(bool locked) = 0;

    // Shows a record file in the report window; false when it is refused.
    virtual bool openReport(const QString &recordFile) = 0;
};

} // namespace valvetest
