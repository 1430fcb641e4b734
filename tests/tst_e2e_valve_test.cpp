// End to end, at real time: valve tests from the main window over the
// QSerialPort implementation against the simulated actuator on a
// pseudo-terminal. "Step response" with its defaults and "Full stroke" run
// whole, about two minutes together: the figures are timed by the test's own
// 100 ms samples, so neither clock may be hurried.
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "app/modMain.h"
#include "diagnostics/frmValveTest.h"
#include "platform/QtSerialPortControl.h"
#include "report/ServiceReport.h"
#include "sim/PtyServer.h"

#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The service report of `data`'s visits as pdftotext reads it.
QString serviceReportText(const modMain &data)
{
    servicereport::Content content;
    for (const visit::VisitRecord &record : data.Visits.records())
        content.records.push_back(&record);
    content.printed = QDateTime::currentDateTime();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
    pdftotext.write(servicereport::pdf(content, QPageSize(QPageSize::A4)));
    pdftotext.closeWriteChannel();
    pdftotext.waitForFinished(30'000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Runs the test chosen by `option` to its end; the result, and in
// `reportText` the service report written afterwards.
valvetest::Result runTest(int option, int limitMs, QString *reportText = nullptr)
{
    PtyServer server;
    if (!server.start())
        return {};
    modMain data;
    QtSerialPortControl port(PortMap({server.devicePath()}));
    ScriptedDialogs dialogs;
    frmMain window(data, port, dialogs);
    window.Form_Load();
    window.show();
    QTest::mouseClick(MainWindowFixture::ui(window).panel.cmdValveTest, Qt::LeftButton);
    frmValveTest *test = window.valveTestWindow();
    if (!test)
        return {};
    test->setConfirm([](const QString &, const QString &) { return true; });
    test->optTest[size_t(option)]->click();
    QTest::mouseClick(test->cmdStart, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !test->running(); }, limitMs))
        test->cmdAbort_Click();
    if (!dialogs.messages.isEmpty())
        qWarning() << dialogs.messages.first().text;
    if (reportText)
        *reportText = serviceReportText(data);
    return test->result();
}

QString shown(const std::optional<double> &v)
{
    return v ? QString::number(*v) : QStringLiteral("not reached");
}

} // namespace

class tst_E2eValveTest : public QObject
{
    Q_OBJECT
private slots:
    void stepResponseWithDefaults()
    {
        const valvetest::Result r = runTest(int(valvetest::Kind::StepResponse), 200'000);
        QVERIFY(!r.aborted);
        QCOMPARE(r.test, QStringLiteral("Step response"));
        QCOMPARE(r.serial, QStringLiteral("S123"));
        QCOMPARE(int(r.steps.size()), 10);
        for (const valvetest::StepResult &step : r.steps) {
            const QString row = QStringLiteral("%1 -> %2: dead time %3, T63 %4, T86 %5")
                                    .arg(step.fromPct)
                                    .arg(step.toPct)
                                    .arg(shown(step.deadTime), shown(step.t63), shown(step.t86));
            const bool insideFineBand = std::fabs(step.toPct - step.fromPct) <= 0.5;
            QVERIFY2(step.moved != insideFineBand, qPrintable(row));
            if (!insideFineBand)
                QVERIFY2(step.deadTime && step.t63 && step.t86, qPrintable(row));
        }
        // Ten samples a second of real time throughout.
        QVERIFY(r.samples.size() > 300);
    }

    void fullStrokeTravelTimes()
    {
        QString report;
        const valvetest::Result r = runTest(int(valvetest::Kind::FullStroke), 240'000, &report);
        QVERIFY(!r.aborted);
        QCOMPARE(int(r.steps.size()), 2);
        QVERIFY2(r.travelTimeUp && std::fabs(*r.travelTimeUp - 20.0) <= 0.3, qPrintable(shown(r.travelTimeUp)));
        QVERIFY2(r.travelTimeDown && std::fabs(*r.travelTimeDown - 25.0) <= 0.3, qPrintable(shown(r.travelTimeDown)));

        // The test run on the simulated actuator is in the service report,
        // with its step table.
        QVERIFY2(report.contains(QStringLiteral("Valve test 1: Full stroke")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("S123")));
        const auto hasRow = [&](const QString &pattern) {
            return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(report).hasMatch();
        };
        QVERIFY2(hasRow(QStringLiteral("^\\s*1\\s+[0-9.]+\\s+0\\.0\\s+100\\.0\\s+yes")), qPrintable(report));
        QVERIFY2(hasRow(QStringLiteral("^\\s*2\\s+[0-9.]+\\s+100\\.0\\s+0\\.0\\s+yes")), qPrintable(report));
    }
};

QTEST_MAIN(tst_E2eValveTest)
#include "tst_e2e_valve_test.moc"
