// The visit record: which controller a visit belongs to, the parameters as
// found and as left, the calibrations and writes with their answers, and the
// comparison the report prints.
#include "SampleParameters.h"
#include "params/ParameterFields.h"
#include "report/ParameterComparison.h"
#include "report/VisitLog.h"

#include <QtTest>

using visit::Answer;

namespace {

const visit::Identity Dmk42{QStringLiteral("DMK0-0042"), QStringLiteral("S123"), QStringLiteral("V4.1")};
const visit::Identity Dmk77{QStringLiteral("DMK0-0042"), QStringLiteral("S777"), QStringLiteral("V4.1")};

// A log whose clock moves one minute each time it is read.
struct TimedLog
{
    visit::VisitLog log;
    QDateTime next = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    TimedLog()
    {
        log.setClock([this] {
            const QDateTime t = next;
            next = next.addSecs(60);
            return t;
        });
    }
};

} // namespace

class tst_VisitLog : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << true << false << "OK";
        QTest::newRow("FAIL") << false << true << "FAIL";
        QTest::newRow("both") << true << true << "OK and FAIL";
        QTest::newRow("silence") << false << false << "no answer";
    }
    void answers()
    {
        QFETCH(bool, ok);
        QFETCH(bool, fail);
        QFETCH(QString, text);
        QCOMPARE(visit::answerText(reply::answerOf(ok, fail)), text);
    }

    // The same controller coming back goes on in its record; another one
    // starts a new record, and the old one stays.
    void aControllerKeepsItsRecord()
    {
        TimedLog t;
        t.log.controllerIdentified(Dmk42);
        t.log.inputCalibrated(0, Answer::Ok);
        t.log.controllerIdentified(Dmk42); // reset or cable pulled and back
        QCOMPARE(t.log.records().size(), size_t(1));
        t.log.controllerIdentified(Dmk77);
        QCOMPARE(t.log.records().size(), size_t(2));
        QCOMPARE(t.log.records()[0].actions.size(), size_t(1));
        QCOMPARE(t.log.current()->identity, Dmk77);
        QVERIFY(t.log.current()->actions.empty());
        t.log.controllerIdentified(Dmk42); // back to the first: a visit of its own again
        QCOMPARE(t.log.records().size(), size_t(3));
    }

    // After a serial number the controller took, it identifies itself by the
    // new one: still the same controller, the same visit.
    void aNewSerialNumberIsTheSameController()
    {
        TimedLog t;
        t.log.controllerIdentified(Dmk42);
        t.log.serialNumberWritten(QStringLiteral("S999"), Answer::Fail);
        QVERIFY(t.log.current()->serialAsLeft.isEmpty());
        t.log.serialNumberWritten(QStringLiteral("S777"), Answer::Ok);
        t.log.controllerIdentified(Dmk77);
        QCOMPARE(t.log.records().size(), size_t(1));
        QCOMPARE(t.log.current()->identity.serial, QStringLiteral("S123"));
        QCOMPARE(t.log.current()->serialAsLeft, QStringLiteral("S777"));
    }

    // Work before any identification is kept, and the first identity names it.
    void workBeforeAnIdentityIsKept()
    {
        TimedLog t;
        t.log.recordingSaved(QStringLiteral("/tmp/a.rec"), 120);
        QCOMPARE(t.log.records().size(), size_t(1));
        t.log.controllerIdentified(Dmk42);
        QCOMPARE(t.log.records().size(), size_t(1));
        QCOMPARE(t.log.current()->identity, Dmk42);
        QCOMPARE(t.log.current()->recordings.front().samples, 120);
    }

    // As found is the first block read; as left the last read or the last
    // write the controller acknowledged with "OK" alone.
    void asFoundAndAsLeft_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leftIsWritten");
        QTest::newRow("OK") << int(Answer::Ok) << true;
        QTest::newRow("FAIL") << int(Answer::Fail) << false;
        QTest::newRow("no answer") << int(Answer::None) << false;
        QTest::newRow("OK and FAIL") << int(Answer::OkAndFail) << false;
    }
    void asFoundAndAsLeft()
    {
        QFETCH(int, answer);
        QFETCH(bool, leftIsWritten);
        TimedLog t;
        t.log.controllerIdentified(Dmk42);
        const ParameterSet found = sampleParameterSet();
        ParameterSet reread = found;
        reread.PulseDelay = 30;
        ParameterSet written = found;
        written.CoarseControlUp = 25;
        t.log.parametersRead(found);
        t.log.parametersRead(reread);
        QCOMPARE(*t.log.current()->asFound, found);
        QCOMPARE(*t.log.current()->asLeft, reread);
        t.log.parametersWritten(QStringLiteral("*P1") + QString(116, QLatin1Char('0')), written, Answer(answer));
        QCOMPARE(*t.log.current()->asFound, found);
        QCOMPARE(*t.log.current()->asLeft, leftIsWritten ? written : reread);
    }

    // Every command is kept in order with its time, its words and its answer.
    void actionsInOrder()
    {
        TimedLog t;
        t.log.controllerIdentified(Dmk42);
        t.log.parametersWritten(QStringLiteral("*P2") + QString(116, QLatin1Char('0')), ParameterSet{}, Answer::Ok);
        t.log.inputCalibrated(0, Answer::Ok);
        t.log.inputCalibrated(9, Answer::Fail);
        t.log.outputPointStored(false, 0, 50, Answer::Ok);
        t.log.outputPointStored(true, 4, 3300, Answer::None);
        t.log.serialNumberWritten(QStringLiteral("H001"), Answer::Ok);
        t.log.inputCalibrated(10, Answer::Ok); // no such button: nothing

        const std::vector<visit::Action> &actions = t.log.current()->actions;
        QCOMPARE(actions.size(), size_t(6));
        const QStringList what{"Parameters uploaded from a file",
                               "Input calibration: SP zero",
                               "Input calibration: Temperature span",
                               "Output calibration: 0% = 4mA, raw value 50",
                               "Feedback calibration: 100% = 20mA, raw value 3300",
                               "Serial number written: H001"};
        const QStringList commands{"*P2" + QString(116, QLatin1Char('0')), "#A", "#J", "%Q03200", "%U4E40C", "*SNH001"};
        const QList<Answer> answers{Answer::Ok, Answer::Ok, Answer::Fail, Answer::Ok, Answer::None, Answer::Ok};
        for (size_t i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i].what, what[qsizetype(i)]);
            QCOMPARE(actions[i].command, commands[qsizetype(i)]);
            QCOMPARE(actions[i].answer, answers[qsizetype(i)]);
            if (i > 0)
                QVERIFY(actions[i].time > actions[i - 1].time);
        }
        QCOMPARE(actions[0].kind, visit::ActionKind::Upload);
        QCOMPARE(actions[4].kind, visit::ActionKind::FeedbackCalibration);
    }

    // A valve test with no controller connected opens a visit of the
    // controller it names.
    void aValveTestNamesItsController()
    {
        TimedLog t;
        valvetest::Result result;
        result.test = QStringLiteral("Full stroke");
        result.model = Dmk42.model;
        result.serial = Dmk42.serial;
        result.firmware = Dmk42.firmware;
        t.log.addValveTest(result);
        QCOMPARE(t.log.current()->identity, Dmk42);
        QCOMPARE(t.log.current()->valveTests.size(), size_t(1));
    }

    // One row per block field; only the field that differs is marked.
    void comparisonMarksChangedRows()
    {
        const ParameterSet found = sampleParameterSet();
        ParameterSet left = found;
        left.CoarseControlUp = 25;
        left.pswd = {1, 2, 3, 4};
        const std::vector<visit::ParameterRow> rows = visit::compareParameters(found, left);
        QCOMPARE(rows.size(), size_t(params::BlockFieldCount));
        QStringList changed;
        for (const visit::ParameterRow &row : rows) {
            if (row.changed)
                changed << row.label;
        }
        QCOMPARE(changed, QStringList({"Coarse Control Up", "pswd"}));
        const auto row = [&](const QString &label) {
            return *std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.label == label; });
        };
        QCOMPARE(row("Coarse Control Up").asFound, QStringLiteral("1.5"));
        QCOMPARE(row("Coarse Control Up").asLeft, QStringLiteral("2.5"));
        QCOMPARE(row("Pulse Delay").asLeft, QStringLiteral("25"));
        QCOMPARE(row("SPFail").asFound, QStringLiteral("1 (Up Valve ON)"));
        QCOMPARE(row("SPZero").asFound, QStringLiteral("300"));
        // The device password is never printed.
        QCOMPARE(row("pswd").asFound, QStringLiteral("****"));
    }

    void comparisonWithoutABlock()
    {
        QVERIFY(visit::compareParameters(std::nullopt, std::nullopt).empty());
        const auto rows = visit::compareParameters(sampleParameterSet(), std::nullopt);
        QCOMPARE(rows.size(), size_t(params::BlockFieldCount));
        QVERIFY(rows.front().asLeft.isEmpty());
        QVERIFY(!rows.front().changed);
    }
};

QTEST_GUILESS_MAIN(tst_VisitLog)
#include "tst_visit_log.moc"
