/*
 * Builds a test plan from the window's inputs, runs it against the controller through the Host,
 * and shows and saves what it found. Each input edit rebuilds the Plan and shows its steps and
 * expected duration. Start confirms, locks the host's modes, reads PV, takes the valve over at PV
 * and enters remote control; from then on tmrSample_Timer feeds PV to the Runner and sends its
 * next setpoint. Every way a test stops (finished, Abort, Esc, closing, lost link, refused
 * setpoint) goes through end(), which leaves remote control, analyses the samples into m_result,
 * unlocks the modes and emits testEnded. An end or a close that arrives during a wait is parked
 * (m_pendingEnd, m_closeWhenDone) and carried out once the wait returns.
 */
#include "diagnostics/frmValveTest.h"

#include "diagnostics/ResultFile.h"
#include "diagnostics/TakeOver.h"
#include "diagnostics/TestAnalysis.h"
#include "link/Commands.h"
#include "platform/Dialogs.h"
#include "platform/PictureBox.h"
#include "recording/RecordFile.h"
#include "recording/ReportChart.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace valvetest;

namespace {

const QString Title = QStringLiteral("Valve Test");

// Empty text, text that is not a number, and infinite or NaN values all give nothing; " 12.5 "
// gives 12.5.
std::optional<double> numberIn(const QLineEdit *box)
{
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// One decimal and a unit, e.g. 42.27 gives "42.3 %".
QString pct(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" %");
}

// The settings as the window shows them: label, and value with its unit.
std::vector<std::pair<QString, QString>> settingsOf(const Plan &p)
{
    // Default number format, so 2.0 shows as "2 s" and 2.5 as "2.5 s".
    const auto seconds = [](double v) { return QString::number(v) + QStringLiteral(" s"); };
    std::vector<std::pair<QString, QString>> settings;
    // The operating point is the first segment's setpoint; only these two kinds have one.
    if (p.kind == Kind::StepResponse || p.kind == Kind::DeadBand)
        settings.push_back({QStringLiteral("Operating point"), pct(p.segments[0].setpoint)});
    if (p.kind == Kind::StepResponse) {
        QStringList sizes;
        // Each size is the difference between a segment's setpoint and the one before it, from
        // segment 1 on, e.g. setpoints 50, 55, 45 give "+5.0 -10.0 %"; zero also gets a "+".
        for (size_t i = 1; i < p.segments.size(); ++i) {
            const double size = p.segments[i].setpoint - p.segments[i - 1].setpoint;
            sizes << (size >= 0 ? QStringLiteral("+") : QString()) + QString::number(size, 'f', 1);
        }
        settings.push_back({QStringLiteral("Step sizes"), sizes.join(QLatin1Char(' ')) + QStringLiteral(" %")});
    }
    // A segment without holdFor is listed as 0 s; the early return leaves the settled band and the
    // hold limits out for Custom.
    if (p.kind == Kind::Custom) {
        QStringList pairs;
        for (const Segment &s : p.segments)
            pairs << QStringLiteral("%1 for %2").arg(pct(s.setpoint), seconds(s.holdFor.value_or(0)));
        settings.push_back({QStringLiteral("Setpoints and holds"), pairs.join(QStringLiteral(", "))});
        return settings;
    }
    if (p.kind == Kind::DeadBand)
        settings.push_back({QStringLiteral("Increment"),
                            QStringLiteral("%1 every %2").arg(pct(p.deadBand.increment), seconds(p.deadBand.every))});
    // Every kind but Custom lists the settled band and window and both hold limits.
    settings.push_back({QStringLiteral("Settled"),
                        QStringLiteral("PV moved less than %1 over the last %2")
                            .arg(pct(p.hold.settledBand), seconds(p.hold.settledWindow))});
    settings.push_back({QStringLiteral("Shortest hold"), seconds(p.hold.minimumHold)});
    settings.push_back({QStringLiteral("Longest hold"), seconds(p.hold.maximumHold)});
    return settings;
}

} // namespace

frmValveTest::frmValveTest(Host &host, Dialogs &cdia, Confirm confirm, QWidget *owner)
    : QDialog(owner), m_host(host), m_cdia(cdia), m_confirm(std::move(confirm))
{
    setWindowTitle(Title + QStringLiteral(" - ") + host.serial());
    buildLayout();
    // The button's position is passed on; kind() and optTest_Click read it as a Kind value, so the
    // buttons must stay in Kind order.
    for (int i = 0; i < int(optTest.size()); ++i)
        connect(optTest[size_t(i)], &QRadioButton::clicked, this, [this, i] { optTest_Click(i); });
    for (QLineEdit *box : {txtOperatingPoint, txtStepSizes, txtMinHold, txtMaxHold})
        connect(box, &QLineEdit::textChanged, this, &frmValveTest::showPlan);
    connect(txtCustom, &QPlainTextEdit::textChanged, this, &frmValveTest::showPlan);
    connect(cmdLoadCustom, &QPushButton::clicked, this, &frmValveTest::cmdLoadCustom_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmValveTest::cmdStart_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &frmValveTest::cmdAbort_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmValveTest::cmdSave_Click);
    connect(cmdOpenReport, &QPushButton::clicked, this, &frmValveTest::cmdOpenReport_Click);
    // setChecked does not emit clicked, so optTest_Click is called directly to enable the right
    // boxes and show the first plan.
    optTest[0]->setChecked(true);
    optTest_Click(0);
    setRunning(false);
    // m_runner is still null here, so the chart is drawn with no samples.
    drawChart();
}

frmValveTest::~frmValveTest() = default;

Kind frmValveTest::kind() const
{
    // The index of the checked button is the Kind; with none checked, Step response is assumed.
    for (size_t i = 0; i < optTest.size(); ++i)
        if (optTest[i]->isChecked())
            return Kind(i);
    return Kind::StepResponse;
}

void frmValveTest::optTest_Click(int index)
{
    const Kind chosen = Kind(index);
    txtOperatingPoint->setEnabled(chosen == Kind::StepResponse || chosen == Kind::DeadBand);
    txtStepSizes->setEnabled(chosen == Kind::StepResponse);
    txtCustom->setEnabled(chosen == Kind::Custom);
    cmdLoadCustom->setEnabled(chosen == Kind::Custom);
    // Full strokes take longer to settle; custom setpoints hold their own times.
    txtMaxHold->setText(QString::number(chosen == Kind::FullStroke ? FullStrokeMaximumHold : HoldRules{}.maximumHold));
    // The longest hold typed before is replaced whenever a kind is chosen, including the call from
    // setRunning(false) after every test.
    txtMinHold->setEnabled(chosen != Kind::Custom);
    txtMaxHold->setEnabled(chosen != Kind::Custom);
    showPlan();
}

std::optional<Plan> frmValveTest::plan(QString *refusal) const
{
    // The refusal text is written only when a place for it was given.
    const auto refuse = [&](const QString &why) -> std::optional<Plan> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    // Only the shortest and longest hold come from the boxes; the other hold rules keep their
    // defaults. Both must be numbers even for Custom, where the boxes are disabled but keep their
    // text.
    HoldRules hold;
    const std::optional<double> minHold = numberIn(txtMinHold);
    const std::optional<double> maxHold = numberIn(txtMaxHold);
    if (!minHold || !maxHold)
        return refuse(QStringLiteral("The hold times must be numbers of seconds."));
    hold.minimumHold = *minHold;
    hold.maximumHold = *maxHold;
    // Read for every kind, but an unreadable operating point refuses only Step response and Dead
    // band.
    const std::optional<double> operatingPoint = numberIn(txtOperatingPoint);
    Plan made;
    switch (kind()) {
    case Kind::StepResponse: {
        if (!operatingPoint)
            return refuse(QStringLiteral("The operating point must be a number in percent."));
        const StepSizes sizes = parseStepSizes(txtStepSizes->text());
        if (!sizes.error.isEmpty())
            return refuse(sizes.error);
        made = stepResponse(*operatingPoint, sizes.sizes, hold);
        break;
    }
    case Kind::FullStroke:
        made = fullStroke(hold);
        break;
    case Kind::DeadBand:
        if (!operatingPoint)
            return refuse(QStringLiteral("The operating point must be a number in percent."));
        made = deadBand(*operatingPoint, hold);
        break;
    case Kind::Custom: {
        const CustomPairs pairs = parseCustom(txtCustom->toPlainText());
        if (!pairs.error.isEmpty())
            return refuse(pairs.error);
        made = custom(pairs.pairs, hold);
        break;
    }
    }
    // Every plan, whatever its kind, is checked against the valid range, and checkRange's message
    // becomes the refusal.
    if (const std::optional<QString> why = checkRange(made))
        return refuse(*why);
    return made;
}

void frmValveTest::showPlan()
{
    // While a test runs, edits do not replace the running test's plan text and duration.
    if (running())
        return;
    QString refusal;
    const std::optional<Plan> p = plan(&refusal);
    if (!p) {
        txtPlan->setPlainText(refusal);
        lblDuration->setText(QStringLiteral("Expected duration: -"));
        cmdStart->setEnabled(false);
        return;
    }
    txtPlan->setPlainText(describe(*p).join(QLatin1Char('\n')));
    lblDuration->setText(QStringLiteral("Expected duration: %1 to %2 (min:s)")
                             .arg(minutesSeconds(p->shortestSeconds()), minutesSeconds(p->longestSeconds())));
    // Start needs both a valid plan and an up link; the link is checked only when showPlan or
    // setRunning runs.
    cmdStart->setEnabled(m_host.linkUp());
}

void frmValveTest::cmdLoadCustom_Click()
{
    const std::optional<QString> name = m_cdia.openFileName();
    if (!name)
        return;
    QFile file(*name);
    // A pair list is a few lines; anything large is not one.
    constexpr qint64 MostBytes = 64 * 1024;
    // A file that cannot be opened and one over 64 KiB get the same message.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MostBytes) {
        m_cdia.messageBox(
            QStringLiteral("%1 cannot be read as a list of setpoints and hold times.").arg(QFileInfo(*name).fileName()),
            Title, MessageIcon::Exclamation);
        return;
    }
    // The read is capped at MostBytes too, so a file that grows after the size check is still
    // limited.
    const QString text = QString::fromUtf8(file.read(MostBytes));
    const CustomPairs pairs = parseCustom(text);
    if (!pairs.error.isEmpty()) {
        m_cdia.messageBox(QFileInfo(*name).fileName() + QStringLiteral(": ") + pairs.error, Title,
                          MessageIcon::Exclamation);
        return;
    }
    // The text goes into the box only once it parses; setting it runs showPlan through
    // textChanged.
    txtCustom->setPlainText(text);
}

void frmValveTest::setRunning(bool running)
{
    for (QRadioButton *option : optTest)
        option->setEnabled(!running);
    // Stopping enables all six inputs here; optTest_Click below then disables again those the
    // chosen kind does not use.
    for (QWidget *w : {static_cast<QWidget *>(txtOperatingPoint), static_cast<QWidget *>(txtStepSizes),
                       static_cast<QWidget *>(txtCustom), static_cast<QWidget *>(cmdLoadCustom),
                       static_cast<QWidget *>(txtMinHold), static_cast<QWidget *>(txtMaxHold)})
        w->setEnabled(!running);
    cmdStart->setEnabled(!running && m_host.linkUp());
    cmdAbort->setEnabled(running);
    // Save and Open report need a stopped test whose result has samples; both stay off after a
    // start that failed before recording.
    const bool results = !running && !m_result.samples.empty();
    cmdSave->setEnabled(results);
    cmdOpenReport->setEnabled(results);
    if (!running)
        optTest_Click(int(kind()));
}

void frmValveTest::cmdStart_Click()
{
    // m_starting keeps a second click during the waits of a start from starting again.
    if (running() || m_starting)
        return;
    QString refusal;
    const std::optional<Plan> p = plan(&refusal);
    if (!p) {
        m_cdia.messageBox(refusal, Title, MessageIcon::Exclamation);
        return;
    }
    // Checked after the plan so input errors are reported first, and before the question so
    // nothing is asked while another mode runs.
    if (!m_host.modesFree()) {
        m_cdia.messageBox(QStringLiteral("The main window is busy with another mode (scanning, monitoring, "
                                         "calibration, remote control or setup) or not connected; end it first."),
                          Title, MessageIcon::Exclamation);
        return;
    }
    // For Dead band the question adds the widest excursion, maxIncrements times increment twice,
    // e.g. 20 increments of 0.1 give "4.0 %".
    const QString question =
        QStringLiteral("Start the test \"%1\" on the controller %2, serial number %3?\n\n"
                       "The valve will move from where it stands to %4, then through %5 to %6%7.")
            .arg(kindName(p->kind), m_host.model(), m_host.serial(), pct(p->segments[0].setpoint), pct(p->lowest()),
                 pct(p->highest()),
                 p->kind == Kind::DeadBand ? QStringLiteral(" and up to %1 either way of it")
                                                 .arg(pct(p->deadBand.maxIncrements * p->deadBand.increment * 2))
                                           : QString());
    if (!m_confirm(question, Title))
        return;

    // Each start gets a new Runner and an empty result, so the previous test's results and its
    // report file are dropped here.
    m_runner = std::make_unique<Runner>(*p);
    m_result = Result{};
    m_result.test = kindName(p->kind);
    m_result.started = QDateTime::currentDateTime();
    m_result.model = m_host.model();
    m_result.serial = m_host.serial();
    m_result.firmware = m_host.firmware();
    m_result.settings = settingsOf(*p);
    m_ended = false;
    m_starting = true;
    m_remoteEntered = false;
    m_pendingEnd.reset();
    m_reportFile.reset();
    m_savedSamplesPath.clear();
    // Modes are locked before the first command, so the main window cannot start another mode
    // during the waits below.
    m_host.lockModes(true);
    setRunning(true);
    lblStatus->setText(QStringLiteral("Taking the valve over..."));

    // The valve is taken over where it stands: PV under a second old.
    m_host.requestPv();
    // Each wait may let Abort, Esc, a close or a lost link arrive; endPendingStart carries that
    // end out before anything more is sent.
    if (endPendingStart())
        return;
    const TakeOver at = takeOverAt(m_host.pv(), m_host.pvAgeMs());
    // Without a take-over setpoint the start unwinds by hand instead of through end(), so no
    // result is analysed and testEnded is not emitted.
    if (!at.setpoint) {
        // Remote control was never entered: nothing to leave.
        m_starting = false;
        m_ended = true;
        m_runner.reset();
        m_host.lockModes(false);
        setRunning(false);
        lblStatus->setText(at.refusal);
        m_cdia.messageBox(at.refusal, Title, MessageIcon::Exclamation);
        if (m_closeWhenDone)
            close();
        return;
    }
    // Set before the call, so any end from here on sends the leave command, even when the answer
    // is FAIL or missing.
    m_remoteEntered = true;
    const Answer answer = m_host.enterRemoteControl();
    if (endPendingStart())
        return;
    m_starting = false;
    // A failed take-over ends through end(), which leaves remote control and records the reason.
    if (answer != Answer::Ok) {
        const QLatin1String remoteOn(command::RemoteControlOn);
        end(true,
            answer == Answer::Fail ? QStringLiteral("The controller refused remote control: \"%1\" was "
                                                    "answered \"FAIL\".")
                                         .arg(remoteOn)
                : answer == Answer::None
                ? QStringLiteral("The controller did not answer \"%1\" within 200 ms.").arg(remoteOn)
                : QStringLiteral("The link to the controller was lost."));
        return;
    }
    // The runner's first setpoint is the take-over value; the first sample is due one period after
    // it goes out.
    m_runner->start(*at.setpoint);
    m_nextSampleMs = m_host.nowMs() + qint64(SamplePeriod * 1000);
    m_host.sendSetpoint(m_runner->setpointTenths());
    lblStatus->setText(QStringLiteral("Running."));
    showProgress();
}

void frmValveTest::tmrSample_Timer()
{
    // Ticks before the runner has started, or during the waits of a start, are ignored.
    if (!running() || m_starting || !m_runner->started())
        return;
    const qint64 now = m_host.nowMs();
    if (now < m_nextSampleMs)
        return;
    constexpr qint64 PeriodMs = qint64(SamplePeriod * 1000);
    // Counts the sample periods that have passed, e.g. next due at 1000 ms and now 1250 ms gives 3
    // and moves the next due time to 1300 ms.
    const qint64 due = (now - m_nextSampleMs) / PeriodMs + 1;
    m_nextSampleMs += due * PeriodMs;
    const std::optional<qint64> age = m_host.pvAgeMs();
    // PV that was never received or is too old ends the test instead of recording a stale value.
    if (!age || *age >= TakeOverFreshMs) {
        end(true, QStringLiteral("The controller stopped answering: no PV for more than a second."));
        return;
    }
    // A late tick catches up with the same PV: ten samples a second of real time.
    for (qint64 i = 0; i < due && !m_runner->finished(); ++i)
        m_runner->sample(m_host.pv());
    if (m_runner->finished()) {
        end(false, QString());
        return;
    }
    // The setpoint goes out only after sampling, so each recorded sample carries the setpoint that
    // was actually commanded.
    m_host.sendSetpoint(m_runner->setpointTenths());
    showProgress();
    drawChart();
}

void frmValveTest::cmdAbort_Click()
{
    // Like linkLost and commandRefused, ignored when no test runs, and it ends the test only
    // through end().
    if (running())
        end(true, QStringLiteral("Aborted by the operator."));
}

void frmValveTest::linkLost()
{
    if (running())
        end(true, QStringLiteral("The link to the controller was lost (unplugged or reset)."));
}

void frmValveTest::commandRefused(const QByteArray &line)
{
    // Only a refused remote-setpoint command ends the test; other refused lines are ignored here.
    if (running() && line.startsWith(command::RemoteSetpoint))
        end(true,
            QStringLiteral("The controller refused the setpoint: \"%1\" was answered \"FAIL\".")
                .arg(QString::fromLatin1(line)));
}

// An end asked for during the waits of a start (Abort, Esc, closing, a lost
// link): the start stops there and the test ends once its wait is over.
bool frmValveTest::endPendingStart()
{
    // Clears m_starting before calling end() so that end carries out the parked reason instead of
    // parking it again.
    if (!m_pendingEnd)
        return false;
    m_starting = false;
    const auto [aborted, reason] = *m_pendingEnd;
    m_pendingEnd.reset();
    end(aborted, reason);
    return true;
}

void frmValveTest::end(bool aborted, const QString &reason)
{
    // m_ended makes end run once; it is set before the leave wait, so a second end arriving during
    // that wait returns here.
    if (m_ended)
        return;
    if (m_starting) {
        // A wait is under way: the start ends the test when it returns.
        if (!m_pendingEnd)
            m_pendingEnd = std::make_pair(aborted, reason);
        return;
    }
    m_ended = true;
    m_result.aborted = aborted;
    m_result.reason = reason;
    // Remote control is left as "Exit Control" leaves it, where the link is
    // up and it was entered.
    if (m_remoteEntered && m_host.linkUp()) {
        // m_inWait tells closeEvent that the leave wait is under way, so a close then is deferred
        // until end finishes.
        m_inWait = true;
        m_host.leaveRemoteControl();
        m_inWait = false;
    }
    // Analysis reads the Runner's samples and fills the steps and figures of m_result before the
    // window shows them.
    analyse(*m_runner, m_result);
    m_host.lockModes(false);
    setRunning(false);
    showProgress();
    drawChart();
    showResults();
    lblStatus->setText(aborted ? QStringLiteral("Aborted: ") + reason : QStringLiteral("Finished."));
    if (aborted)
        m_cdia.messageBox(QStringLiteral("The test was aborted: ") + reason, Title, MessageIcon::Exclamation);
    emit testEnded(m_result);
    // A close deferred during a wait is carried out here; m_closing keeps a close already under
    // way from closing again.
    if (m_closeWhenDone && !m_closing)
        close();
}

void frmValveTest::showProgress()
{
    if (!m_runner)
        return;
    const Runner &r = *m_runner;
    const int steps = r.plan().stepCount();
    prgProgress->setRange(0, steps);
    // Shows completed steps: step 3 of 5 shows 2, step 0 and step 1 both show 0, and a finished
    // plan shows all 5.
    prgProgress->setValue(r.finished() ? steps : std::max(0, r.stepNumber() - 1));
    if (m_ended) {
        // Once ended, the bar shows recorded time instead of time left.
        prgProgress->setFormat(QStringLiteral("%1 s recorded").arg(r.elapsedSeconds(), 0, 'f', 1));
        return;
    }
    const QString left = minutesSeconds(r.mostSecondsLeft());
    prgProgress->setFormat(
        r.stepNumber() == 0
            ? QStringLiteral("Going to %1, at most %2 left").arg(pct(r.plan().segments[0].setpoint), left)
            : QStringLiteral("Step %1 of %2, at most %3 left").arg(r.stepNumber()).arg(steps).arg(left));
}

void frmValveTest::drawChart()
{
    // With no runner yet, the chart draws an empty record at the scale for zero samples.
    static const std::vector<RecordSample> none;
    const std::vector<RecordSample> &samples = m_runner ? m_runner->samples() : none;
    report::drawReportChart(picChart->drawing(), samples, report::reportScale(int32_t(samples.size())));
    picChart->redraw();
}

void frmValveTest::showResults()
{
    const auto cell = [](const std::optional<double> &value, bool moved) {
        // "-" for a step that did not move, "not reached" for a moved step without the figure,
        // otherwise two decimals.
        return !moved ? QStringLiteral("-") : value ? QString::number(*value, 'f', 2) : QStringLiteral("not reached");
    };
    tblResults->setRowCount(int(m_result.steps.size()));
    for (int row = 0; row < int(m_result.steps.size()); ++row) {
        const StepResult &s = m_result.steps[size_t(row)];
        const QStringList texts{QString::number(s.index),
                                QString::number(s.fromPct, 'f', 1),
                                QString::number(s.toPct, 'f', 1),
                                s.moved ? QStringLiteral("yes") : QStringLiteral("no"),
                                cell(s.deadTime, s.moved),
                                cell(s.t63, s.moved),
                                cell(s.t86, s.moved),
                                cell(s.settling, s.moved),
                                cell(s.overshoot, s.moved),
                                s.finalError ? QString::number(*s.finalError, 'f', 2) : QStringLiteral("-")};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tblResults->setItem(row, column, item);
        }
    }
    const auto figure = [](const std::optional<double> &v, const char *unit) {
        return v ? QString::number(*v, 'f', 1) + QLatin1String(unit) : QStringLiteral("not reached");
    };
    QString figures;
    // The figures are picked by the result's test name, so only Full stroke and Dead band get a
    // line; other kinds clear it.
    if (m_result.test == kindName(Kind::FullStroke))
        figures = QStringLiteral("Travel time up: %1    Travel time down: %2")
                      .arg(figure(m_result.travelTimeUp, " s"), figure(m_result.travelTimeDown, " s"));
    else if (m_result.test == kindName(Kind::DeadBand))
        figures = QStringLiteral("Resolution up: %1    Resolution down: %2    Dead band: %3")
                      .arg(figure(m_result.resolutionUp, " %"), figure(m_result.resolutionDown, " %"),
                           figure(m_result.deadBand, " %"));
    lblFigures->setText(figures);
}

void frmValveTest::cmdSave_Click()
{
    if (running() || m_result.samples.empty())
        return;
    const std::optional<QString> name = m_cdia.saveFileName();
    if (!name)
        return;
    // save returns an empty text on success, otherwise the reason it failed.
    const QString reason = save(*name, m_result);
    if (!reason.isEmpty()) {
        m_cdia.messageBox(QStringLiteral("The results could not be saved: ") + reason, Title, MessageIcon::Exclamation);
        return;
    }
    // Remembered so Open report shows the saved record instead of writing its own copy.
    m_savedSamplesPath = samplesPathFor(*name);
    lblStatus->setText(QStringLiteral("Saved %1 and %2.").arg(QFileInfo(*name).fileName(), m_result.samplesFile));
}

void frmValveTest::cmdOpenReport_Click()
{
    if (running() || m_result.samples.empty())
        return;
    // The report window reads a record file: the one saved, or one of its own.
    QString path = m_savedSamplesPath;
    // A saved record that has since gone is replaced by the window's own temporary copy.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // The temporary file is written once per test and kept as a member, so it lasts while the
        // report window reads it.
        if (!m_reportFile) {
            m_reportFile =
                std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/velmora-valve-test-XXXXXX.rec"));
            if (!m_reportFile->open() || m_reportFile->write(recordfile::encode(m_result.samples)) < 0
                || !m_reportFile->flush()) {
                // A failed write discards the file, so the next click tries again from scratch.
                m_reportFile.reset();
                m_cdia.messageBox(QStringLiteral("The samples could not be written for the report."), Title,
                                  MessageIcon::Exclamation);
                return;
            }
        }
        path = m_reportFile->fileName();
    }
    m_host.openReport(path);
}

void frmValveTest::reject()
{
    // Esc ends a running test at once; otherwise it closes the window.
    if (running()) {
        cmdAbort_Click();
        return;
    }
    QDialog::reject();
}

void frmValveTest::closeEvent(QCloseEvent *event)
{
    const QString closed = QStringLiteral("The window was closed.");
    // The window goes only once no wait of its own is under way; the test
    // ends first and the window closes after it.
    if (m_starting || m_inWait) {
        // A close during a start wait or the leave wait is refused for now; end either parks its
        // reason or returns, and end closes the window after the wait.
        m_closeWhenDone = true;
        end(true, closed);
        event->ignore();
        return;
    }
    // m_closing keeps end from calling close again while this close is already under way.
    m_closing = true;
    if (running())
        end(true, closed);
    m_closing = false;
    QDialog::closeEvent(event);
}
