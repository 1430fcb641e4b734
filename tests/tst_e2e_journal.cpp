// End to end: a Velmora recording from the simulated actuator is killed
// (SIGKILL, nothing runs on its way out) 30 s into the recording; a new start
// offers the journal it left, and saving it recovers all but at most the last
// second. The recording runs in a child process, this same program started
// again, with the journal folder taken from XDG_STATE_HOME as velmora takes it.
#include "MainWindowFixture.h"
#include "app/modMain.h"
#include "recording/JournalFile.h"
#include "recording/RecordFile.h"
#include "sim/SimulatedSerialPort.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const ChildVariable = "VELMORA_TEST_RECORD_UNTIL_KILLED";

// The child: scans the simulated actuator, records, and prints its sample
// count every 100 ms until it is killed.
[[noreturn]] void recordUntilKilled()
{
    int argc = 1;
    char name[] = "recording-child";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    SimulatedSerialPort port;
    modMain data;
    ScriptedDialogs dialogs;
    frmMain window(data, port, dialogs);
    window.setJournalFolder(journal::stateFolder());
    window.Form_Load();
    window.show();
    const MainControls &ui = MainWindowFixture::ui(window);
    if (ui.connection.lblConnect->text() != QLatin1String("Connected")) {
        std::fprintf(stderr, "no simulated controller\n");
        std::exit(2);
    }
    ui.connection.cmdRun->click();
    ui.trend.cmdRecord->click();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("%d\n", int(data.RecordCount));
        std::fflush(stdout);
    });
    report.start(100);
    std::exit(app.exec());
}

} // namespace

class tst_E2eJournal : public QObject
{
    Q_OBJECT
public:
    // Runs before QTest takes over: the child never becomes a test run.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            recordUntilKilled();
    }

private slots:
    void killedWhileRecordingThenStartedAgain()
    {
        QTemporaryDir state;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        int recorded = -1;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
            while (child.canReadLine())
                recorded = child.readLine().trimmed().toInt();
        });
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());

        // 30 s into the recording, at 10 samples a second.
        QTRY_VERIFY_WITH_TIMEOUT(recorded >= 300 || child.state() == QProcess::NotRunning, 60000);
        QCOMPARE(child.state(), QProcess::Running);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const int lastSeen = recorded;
        QVERIFY2(lastSeen >= 300 && lastSeen < 320, qPrintable(QString::number(lastSeen)));

        // A new start in the same state folder.
        const bool stateWasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        const QByteArray savedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const QString folder = journal::stateFolder();
        if (stateWasSet)
            qputenv("XDG_STATE_HOME", savedState);
        else
            qunsetenv("XDG_STATE_HOME");
        QCOMPARE(folder, QDir(state.path()).filePath(QStringLiteral("velmora")));
        MainWindowFixture f;
        f.window->setJournalFolder(folder);
        f.startWithoutDevice();
        const QString saved = state.filePath(QStringLiteral("recovered.rec"));
        f.dialogs.saveChoices.enqueue(SaveChoice::Save);
        f.dialogs.saveAnswers.enqueue(saved);
        f.window->OfferJournalsLeftBehind();

        QCOMPARE(f.dialogs.saveQuestions.size(), 1);
        QVERIFY2(f.dialogs.saveQuestions[0].text.contains(QStringLiteral("serial number S123")),
                 qPrintable(f.dialogs.saveQuestions[0].text));
        QVERIFY(QFileInfo(f.dialogs.saveProposals.value(0)).fileName().startsWith(QLatin1String("S123_")));
        const auto samples = recordfile::read(saved);
        QVERIFY(samples);
        const int recovered = int(samples->size());
        qInfo("%d samples seen before the kill, %d recovered", lastSeen, recovered);
        // At most the last second is lost, and nothing is made up.
        QVERIFY2(recovered >= 290 && recovered >= lastSeen - 10, qPrintable(QString::number(recovered)));
        QVERIFY(recovered <= lastSeen + 2);
        for (const RecordSample &sample : *samples)
            QVERIFY(sample.sp >= 0.0f && sample.sp <= 100.0f && sample.pv >= 0.0f && sample.pv <= 100.0f);
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files).isEmpty());
    }
};

QTEST_MAIN(tst_E2eJournal)
#include "tst_e2e_journal.moc"
