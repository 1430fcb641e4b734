/*
 * Runs the simulated controller. advanceTo cuts time into 10 ms ticks; each tick first applies the
 * remote setpoints that have come due, then runs the control loop, moves the piston at the
 * configured travel rate and updates the oil alarm relay. answer() matches one command line
 * against the known commands. It returns a reading reply, or passes the payload to a store helper
 * and answers Ok or Fail; a line it does not recognise gets an empty answer. The setters that
 * change position, level, parameters or faults call updateRelay at once, so the relay never waits
 * for the next tick.
 */
#include "sim/ActuatorModel.h"

#include "link/Commands.h"
#include "link/Protocol.h"
#include "params/ParameterFields.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Both acknowledgement lines are built once and shared by every write command.
const QByteArray Ok = protocol::commandLine(reply::Ok);
const QByteArray Fail = protocol::commandLine(reply::Fail);

QByteArray acknowledge(bool taken)
{
    return taken ? Ok : Fail;
}

// An empty text passes, so callers check the length first.
bool allHex(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return num::hexDigit(c) >= 0; });
}

// Four hexadecimal digits, low byte first ("2C01" is 300); -1 when malformed
// or beyond 0..32767.
int wordFromHex(const QByteArray &digits)
{
    // Example "2C01": low = 0x2C = 44, high = 0x01, so 1 * 256 + 44 = 300. A high byte of 0x80 or
    // more is refused, which keeps results within 0..32767.
    if (digits.size() != 4 || !allHex(digits))
        return -1;
    const int low = num::hexDigit(digits[0]) * 16 + num::hexDigit(digits[1]);
    const int high = num::hexDigit(digits[2]) * 16 + num::hexDigit(digits[3]);
    return high < 0x80 ? high * 256 + low : -1;
}

// The digit of an output calibration point, "0".."4".
bool isOutputPoint(const QByteArray &digit)
{
    // The upper bound comes from command::OutputPoints, so only digits below that count are
    // accepted.
    return digit.size() == 1 && digit[0] >= '0' && digit[0] < '0' + command::OutputPoints;
}

// Each field is checked against its min and max from the ParameterFields table, read through a
// member pointer. Then the fail codes are checked, then that each password entry is a single digit
// 0..9, then that both switch options are 0 or 1.
bool inRange(const ParameterSet &p)
{
    for (const ParameterField &f : ParameterFields) {
        const int v = p.*f.field;
        if (v < f.min || v > f.max)
            return false;
    }
    const auto isDigit = [](uint8_t d) { return d <= 9; };
    return p.SPFail < FailCodeCount && p.PVFail < FailCodeCount && std::all_of(p.pswd.begin(), p.pswd.end(), isDigit)
        && p.LevelSwOpt <= 1 && p.PressureSwOpt <= 1;
}

} // namespace

// control() and updateRelay() run here so that the valve and relay already match the starting
// position before the first tick.
ActuatorModel::ActuatorModel(ActuatorConfig config) : m_config(std::move(config)), m_params(defaultParameters())
{
    m_position = std::clamp(m_config.startPosition, 0, 1000);
    m_tankLevel = m_config.tankLevel;
    // Bytes the block carries beyond the written part: erased memory.
    m_reserved.fill(0xFF);
    control();
    updateRelay();
}

ParameterSet ActuatorModel::defaultParameters()
{
    ParameterSet p;
    p.SPZero = 800;
    p.SPSpan = 4000;
    p.PVZero = 800;
    p.PVSpan = 4000;
    p.LVZero = 800;
    p.LVSpan = 4000;
    p.CoarseControlUp = 50; // 5.0 %
    p.FineControlUp = 5;    // 0.5 %
    p.OilLevelAlarm = 500;  // 50.0 %
    p.AlarmHysteresis = 50; // 5.0 %
    p.pswd = {1, 2, 3, 4};
    p.CoarseControlDn = 50;
    p.FineControlDn = 5;
    p.PulseDelay = 30; // x 10 ms
    p.SPFail = 0;
    p.PVFail = 0;
    p.CoutZero = 819;
    p.CoutSpan = 4095;
    p.Cout25 = 1638;
    p.Cout50 = 2457;
    p.Cout75 = 3276;
    p.PRZero = 800;
    p.PRSpan = 4000;
    p.LevelSwOpt = 0;
    p.PressureSwOpt = 0;
    p.PressureValueLow = 0;
    p.PressureValueHigh = 160;
    p.PressureLow = 20;
    p.PressurePumpOn = 40;
    p.PressurePumpOff = 60;
    return p;
}

// --- clock and control loop ---

void ActuatorModel::advanceTo(int64_t ms)
{
    // A time at or before the current clock is ignored. Ticks run only on whole 10 ms steps, and
    // the rest carries over: from 0, advanceTo(25) runs ticks at 10 and 20, and a later
    // advanceTo(30) runs the one at 30.
    if (ms <= m_clock)
        return;
    m_clock = ms;
    while (m_tickedTo + TickMs <= m_clock) {
        m_tickedTo += TickMs;
        tick();
    }
}

void ActuatorModel::tick()
{
    // Every queued setpoint due by this tick is applied in order, so the newest due one wins.
    while (!m_pendingRemote.empty() && m_pendingRemote.front().first <= m_tickedTo) {
        m_actingRemoteSetpoint = m_pendingRemote.front().second;
        m_pendingRemote.pop_front();
    }
    // The valve is chosen before the piston moves. At the default 20000 ms up stroke, each tick
    // moves the piston 1000 * 10 / 20000 = 0.5 tenths.
    control();
    if (m_valve == Valve::Up)
        m_position += 1000.0 * TickMs / m_config.upTravelMs;
    else if (m_valve == Valve::Down)
        m_position -= 1000.0 * TickMs / m_config.downTravelMs;
    m_position = std::clamp(m_position, 0.0, 1000.0);
    updateRelay();
}

void ActuatorModel::control()
{
    // Code 1 drives up and 2 drives down; any other code leaves both valves off. When both inputs
    // are faulted, SPFail applies.
    const auto failAction = [](uint8_t code) { return code == 1 ? Valve::Up : code == 2 ? Valve::Down : Valve::None; };
    if (faulted(SimInput::SP) || faulted(SimInput::PV)) {
        m_pulse = Pulse::Ready;
        m_driving = Valve::None;
        m_valve = failAction(faulted(SimInput::SP) ? m_params.SPFail : m_params.PVFail);
        return;
    }
    // Example with FineControlUp = 5: an error of +4 with the valve at rest leaves it resting. The
    // same error while already driving up keeps driving until the error reaches zero or changes
    // sign.
    const int error = actingSetpoint() - pvNow();
    const Valve direction = error > 0 ? Valve::Up : error < 0 ? Valve::Down : Valve::None;
    const bool up = direction == Valve::Up;
    const int band = std::abs(error);
    // At rest inside the fine band; a valve already working goes on to SP.
    const bool rests = band <= (up ? m_params.FineControlUp : m_params.FineControlDn) && m_driving != direction;
    if (direction == Valve::None || rests) {
        m_pulse = Pulse::Ready;
        m_driving = Valve::None;
        m_valve = Valve::None;
        return;
    }
    m_driving = direction;
    // Beyond the coarse band the valve is fully on, and the pulse is reset so that coming back
    // into the band starts a fresh pulse.
    if (band > (up ? m_params.CoarseControlUp : m_params.CoarseControlDn)) {
        m_pulse = Pulse::Ready;
        m_valve = direction;
    } else {
        m_valve = pulsed(direction);
    }
}

// Inside the coarse band: on for the pulse width, then off for the pulse delay.
ActuatorModel::Valve ActuatorModel::pulsed(Valve direction)
{
    // A new pulse starts when the previous one ended or the direction changed. The countdown
    // already drops on the first call: with a width of 100 ms the valve is on for 10 ticks, and
    // with PulseDelay 30 it is off for 30 ticks, before the next pulse can start.
    if (m_pulse == Pulse::Ready || m_pulseDirection != direction) {
        m_pulse = Pulse::On;
        m_pulseDirection = direction;
        m_pulseLeftMs = m_config.pulseWidthMs;
    }
    m_pulseLeftMs -= TickMs;
    if (m_pulse == Pulse::On) {
        if (m_pulseLeftMs <= 0) {
            m_pulse = Pulse::Off;
            m_pulseLeftMs = m_params.PulseDelay * 10;
        }
        return direction;
    }
    if (m_pulseLeftMs <= 0)
        m_pulse = Pulse::Ready;
    return Valve::None;
}

void ActuatorModel::updateRelay()
{
    // A faulted level input holds the relay energised whatever the level reads.
    if (faulted(SimInput::Level)) {
        m_relay = true;
        return;
    }
    const int level = levelNow();
    // With the defaults, 500 and 50, the relay is energised below 500 and released above 550;
    // between the two it keeps its state.
    if (!m_relay && level < m_params.OilLevelAlarm)
        m_relay = true;
    else if (m_relay && level > m_params.OilLevelAlarm + m_params.AlarmHysteresis)
        m_relay = false;
}

int ActuatorModel::setpoint() const
{
    // Example with the default pattern and a 30000 ms hold: at 65000 ms the index is (65000 /
    // 30000) % 6 = 2, so the setpoint is 0. Using m_tickedTo makes a new step act from the next
    // tick. An empty pattern or a hold of zero or less reads 0.
    if (m_remote)
        return m_remoteSetpoint;
    const auto &steps = m_config.signalSteps;
    if (steps.empty() || m_config.signalHoldMs <= 0)
        return 0;
    return steps[size_t((m_tickedTo / m_config.signalHoldMs) % int64_t(steps.size()))];
}

int ActuatorModel::actingSetpoint() const
{
    return m_remote ? m_actingRemoteSetpoint : setpoint();
}

int ActuatorModel::pvNow() const
{
    return int(std::lround(m_position));
}

int ActuatorModel::levelNow() const
{
    // Example: a tank of 750, a cylinder of 300 and the piston at 500 give 750 - 300 * 0.5 = 600.
    // The result is clamped to 0..1000.
    const double level = m_tankLevel - m_config.cylinderVolume * m_position / 1000.0;
    return std::clamp(int(std::lround(level)), 0, 1000);
}

bool ActuatorModel::faulted(SimInput input) const
{
    // Every SimFault sentinel is nonzero, so a stored fault always counts as faulted.
    return m_faults[size_t(input)] != 0;
}

// Clearing m_driving means an error inside the fine band will not start the valve again.
void ActuatorModel::setPosition(int tenths)
{
    m_position = std::clamp(tenths, 0, 1000);
    m_driving = Valve::None;
    m_pulse = Pulse::Ready;
    updateRelay();
}

void ActuatorModel::setTankLevel(int tenths)
{
    m_tankLevel = tenths;
    updateRelay();
}

void ActuatorModel::setParameters(const ParameterSet &set)
{
    m_params = set;
    updateRelay();
}

void ActuatorModel::setFault(SimInput input, SimFault fault)
{
    // The sentinel itself is stored, so it doubles as the faulted input's reading.
    m_faults[size_t(input)] = int16_t(fault);
    updateRelay();
}

void ActuatorModel::clearFault(SimInput input)
{
    m_faults[size_t(input)] = 0;
    updateRelay();
}

// --- readings ---

int16_t ActuatorModel::spReading() const
{
    return faulted(SimInput::SP) ? m_faults[size_t(SimInput::SP)] : int16_t(setpoint());
}

int16_t ActuatorModel::pvReading() const
{
    return faulted(SimInput::PV) ? m_faults[size_t(SimInput::PV)] : int16_t(pvNow());
}

// The error uses the reported setpoint, not the acting one, so during a remote delay it already
// shows the new value.
int16_t ActuatorModel::errorReading() const
{
    if (faulted(SimInput::SP) || faulted(SimInput::PV))
        return 0;
    return int16_t(setpoint() - pvNow());
}

int16_t ActuatorModel::levelReading() const
{
    return faulted(SimInput::Level) ? m_faults[size_t(SimInput::Level)] : int16_t(levelNow());
}

// --- commands ---

QByteArray ActuatorModel::answer(const QByteArray &line)
{
    if (line == command::Identify)
        return protocol::identityReply(m_identity.version, m_identity.modelFirst + m_identity.modelSecond,
                                       m_identity.serial);
    if (line == command::Live)
        return protocol::liveReply(spReading(), pvReading(), errorReading(), upValveOn(), downValveOn());
    if (line == command::Level)
        return protocol::levelReply(levelReading(), m_relay);
    if (line == command::Parameters)
        return parameterReply();
    // Both parameter commands take the payload after the prefix, and the answer depends only on
    // whether the block was taken.
    if (line.startsWith(command::WriteParameters) || line.startsWith(command::UploadParameters))
        return acknowledge(storeParameters(line.mid(command::lengthOf(command::WriteParameters))));
    if (line.startsWith(command::SerialNumber))
        return acknowledge(setSerial(line.mid(command::lengthOf(command::SerialNumber))));
    // Input calibration happens inside the controller; it confirms each point.
    if (line.size() == 2 && line[0] == command::InputCalibration && line[1] >= command::FirstInputPoint
        && line[1] < command::FirstInputPoint + command::InputPoints)
        return Ok;
    if (line == command::MainControlOff)
        return Ok;
    if (line == command::RemoteControlOn) {
        // Remote control starts from the setpoint that stands, so nothing jumps.
        m_remoteSetpoint = setpoint();
        m_actingRemoteSetpoint = m_remoteSetpoint;
        m_pendingRemote.clear();
        m_remote = true;
        return Ok;
    }
    // Leaving remote control drops any setpoints still queued, and the setpoint goes back to the
    // step pattern.
    if (line == command::MainControlOn) {
        m_remote = false;
        m_pendingRemote.clear();
        return Ok;
    }
    if (line.startsWith(command::RemoteSetpoint))
        return acknowledge(setRemoteSetpoint(line.mid(command::lengthOf(command::RemoteSetpoint))));
    if (line == command::OutputCalibrationStart || line == command::OutputCalibrationEnd) {
        // One flag covers both lines: the start command sets it and the end command clears it.
        m_outputCalibration = line == command::OutputCalibrationStart;
        return Ok;
    }
    if (line.startsWith(command::OutputTrial) || line.startsWith(command::FeedbackTrial))
        return acknowledge(setOutputTrial(line));
    // The point digit is checked here, so storeOutputPoint can use it as an index without checking
    // again.
    if ((line.startsWith(command::OutputPoint) || line.startsWith(command::FeedbackPoint))
        && isOutputPoint(line.mid(command::lengthOf(command::OutputPoint), 1)))
        return acknowledge(storeOutputPoint(line));
    return {};
}

QByteArray ActuatorModel::parameterReply() const
{
    // The first three characters of the upload text are dropped. The reserved bytes are appended
    // as hex digits so the reply carries the whole block.
    QByteArray hex = params::BuildParameterUpload(m_params, false).mid(3).toLatin1();
    for (uint8_t b : m_reserved)
        hex += params::HexByte(b).toLatin1();
    return reply::Parameters + hex + protocol::CR;
}

// "*P1" / "*P2": 58 bytes as 116 hexadecimal digits, taken only as a whole and
// only when every value is in range.
bool ActuatorModel::storeParameters(const QByteArray &payload)
{
    if (payload.size() != 2 * params::UploadBytes || !allHex(payload))
        return false;
    // The reserved part is padded with '0' digits to give the decoder a full block. The model's
    // own reserved bytes are never changed by a write.
    const QByteArray block =
        reply::Parameters + payload + QByteArray(2 * (params::BlockBytes - params::UploadBytes), '0') + protocol::CR;
    ParameterSet set;
    // The set is applied only after it decodes and passes inRange, so a rejected payload leaves
    // the parameters as they were.
    if (!params::DecodeParameterBlock(block, set) || !inRange(set))
        return false;
    setParameters(set);
    return true;
}

// "%RS" and four decimal digits, 0000..1000, only while in remote control.
bool ActuatorModel::setRemoteSetpoint(const QByteArray &digits)
{
    if (!m_remote || digits.size() != 4
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // The digits have already been checked as four decimal digits, so the value is 0..9999 and
    // only the upper bound still needs a test.
    const int value = digits.toInt();
    if (value > 1000)
        return false;
    // The reported setpoint changes at once, even when the valves act on it later.
    m_remoteSetpoint = value;
    if (m_config.remoteDelayMs <= 0) {
        m_actingRemoteSetpoint = value;
        return true;
    }
    // It acts from the first tick at or after its delay.
    m_pendingRemote.emplace_back(m_clock + m_config.remoteDelayMs, value);
    return true;
}

// "*SN" and exactly four printable characters, blanks included.
bool ActuatorModel::setSerial(const QByteArray &serial)
{
    // Accepts only printable ASCII from space to tilde.
    if (serial.size() != 4 || !std::all_of(serial.begin(), serial.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        return false;
    m_identity.serial = serial;
    return true;
}

// Output calibration: "%QS" / "%US" and four hexadecimal digits (low byte
// first) drive the output / feedback signal with a raw value. The model has
// no feedback signal to drive: it checks the digits and confirms.
bool ActuatorModel::setOutputTrial(const QByteArray &line)
{
    const int value = wordFromHex(line.mid(command::lengthOf(command::OutputTrial)));
    if (value < 0)
        return false;
    // Only the output value is kept; a feedback trial is checked and confirmed but not stored.
    if (line.startsWith(command::OutputTrial))
        m_outputTrial = value;
    return true;
}

// "%Q0".."%Q4" store the value as the 4, 8, 12, 16, 20 mA point of the output
// (kept in the parameter block), "%U0".."%U4" the same for the feedback signal.
bool ActuatorModel::storeOutputPoint(const QByteArray &line)
{
    const int at = command::lengthOf(command::OutputPoint);
    const int value = wordFromHex(line.mid(at + 1));
    if (value < 0)
        return false;
    const int point = line[at] - '0';
    if (line.startsWith(command::FeedbackPoint)) {
        m_feedbackPoints[size_t(point)] = value;
        return true;
    }
    // Points 0..4 map to zero, 25 %, 50 %, 75 % and span, in that order.
    int16_t *const outputPoints[] = {&m_params.CoutZero, &m_params.Cout25, &m_params.Cout50, &m_params.Cout75,
                                     &m_params.CoutSpan};
    *outputPoints[point] = int16_t(value);
    return true;
}

namespace sim {

QList<QByteArray> splitReply(const QByteArray &reply, int pieces)
{
    QList<QByteArray> parts;
    // The part count is clamped to 1..reply size. Example: 3 bytes asked for in 5 pieces gives 3
    // parts.
    const qsizetype count = std::clamp<qsizetype>(pieces, 1, std::max<qsizetype>(reply.size(), 1));
    qsizetype at = 0;
    for (qsizetype i = 0; i < count && at < reply.size(); ++i) {
        // The first size % count parts take one extra byte: 10 bytes in 3 pieces give 4, 3, 3. An
        // empty reply never enters the loop and yields no parts.
        const qsizetype length = reply.size() / count + (i < reply.size() % count ? 1 : 0);
        parts.append(reply.mid(at, length));
        at += length;
    }
    return parts;
}

} // namespace sim
