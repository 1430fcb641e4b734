// "Export..." of the report window: the samples and the step table as CSV
// with "." in a comma locale, the chart as PNG, saves that replace a file
// whole, and a failed save that says why.
#include "HistoryFixture.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "app/modMain.h"
#include "platform/PictureBox.h"
#include "recording/ReportExport.h"
#include "recording/StepTableModel.h"
#include "recording/frmHistory.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 0 -> 100 at 5 %/s, then a step to 50 that is cut short.
std::vector<RecordSample> stepRecording()
{
    std::vector<RecordSample> samples;
    float pv = 0;
    for (const auto &[sp, count] : std::vector<std::pair<float, int>>{{0, 300}, {100, 400}, {50, 30}})
        for (int i = 0; i < count; ++i) {
            samples.push_back({sp, pv});
            // min and max stop PV exactly at SP, so the rise to 100 has no overshoot.
            pv = sp > pv ? std::min(sp, pv + 0.5f) : std::max(sp, pv - 0.4f);
        }
    return samples;
}

} // namespace

// Builds a frmHistory directly over its own modMain data and ScriptedDialogs, without a main
// window.
class tst_ReportExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<modMain> data;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<frmHistory> window;
    std::unique_ptr<QTemporaryDir> dir;

    frmHistory &open(const std::vector<RecordSample> &samples)
    {
        // ReportBuffer must hold at least samples.size() entries. The shared data is filled before
        // the window is built.
        std::copy(samples.begin(), samples.end(), data->ReportBuffer.begin());
        data->ReportCount = int32_t(samples.size());
        // The order is: construct the window with the dialogs, give it the record and the serial
        // number, load it, then show it.
        window = std::make_unique<frmHistory>(*dialogs);
        window->setRecord(samples, data->SerialNo);
        window->Form_Load();
        window->show();
        return *window;
    }
    QString exportTo(QAction *action, const QString &name)
    {
        // The path is returned even when the save fails, so callers can check what was or was not
        // written.
        const QString path = dir->filePath(name);
        dialogs->saveAnswers.enqueue(path);
        action->trigger();
        return path;
    }

private slots:
    // Every number below is written under a locale whose decimal sign is a comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Restores the C locale so the German default does not outlast this test case.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init()
    {
        data = std::make_unique<modMain>();
        dialogs = std::make_unique<ScriptedDialogs>();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The window is reset before the dialogs object it was constructed with.
        window.reset();
        dialogs.reset();
        data.reset();
        dir.reset();
    }

    void offersThreeKindsOfExport()
    {
        frmHistory &w = open(stepRecording());
        QCOMPARE(HistoryFixture::ui(w).cmdExport->text(), QStringLiteral("Export..."));
        QVERIFY(HistoryFixture::ui(w).cmdExport->menu());
        const QList<QAction *> actions = HistoryFixture::ui(w).cmdExport->menu()->actions();
        // The Export button opens a menu of exactly these three actions, in this order.
        QCOMPARE(actions,
                 (QList<QAction *>{HistoryFixture::ui(w).mnuExportSamples, HistoryFixture::ui(w).mnuExportSteps,
                                   HistoryFixture::ui(w).mnuExportChart}));
        QCOMPARE(HistoryFixture::ui(w).mnuExportSamples->text(), QStringLiteral("Samples as CSV..."));
        QCOMPARE(HistoryFixture::ui(w).mnuExportSteps->text(), QStringLiteral("Step table as CSV..."));
        QCOMPARE(HistoryFixture::ui(w).mnuExportChart->text(), QStringLiteral("Chart as PNG..."));
    }

    void writesTheSamples()
    {
        // An empty record still yields the header line.
        QCOMPARE(reportexport::samplesCsv({}), QByteArray("time_s,sp_pct,pv_pct\r\n"));
        const std::vector<RecordSample> samples{{12.3f, 45.0f}, {12.4f, 45.1f}, {12.5f, 0.0f}, {-0.5f, 100.1f}};
        // Time is the sample index times 0.1 s, with one decimal. SP and PV use their shortest
        // form, such as 45 rather than 45.0. A "." is used even though the default locale uses
        // commas.
        QCOMPARE(reportexport::samplesCsv(samples),
                 QByteArray("time_s,sp_pct,pv_pct\r\n"
                            "0.0,12.3,45\r\n"
                            "0.1,12.4,45.1\r\n"
                            "0.2,12.5,0\r\n"
                            "0.3,-0.5,100.1\r\n"));
        // 75001 samples end at index 75000, or 7500.0 s.
        std::vector<RecordSample> many(75001);
        const QList<QByteArray> lines = reportexport::samplesCsv(many).split('\n');
        // The final CRLF leaves an empty last element, so the last row is at size() - 2.
        QCOMPARE(lines.at(lines.size() - 2), QByteArray("7500.0,0,0\r"));
        QCOMPARE(lines.at(11), QByteArray("1.0,0,0\r"));
    }

    void writesTheStepTable()
    {
        steps::StepResponse reached;
        reached.start = 300;
        reached.from = 0;
        reached.to = 100;
        reached.deadTime = 0.3;
        reached.t63 = 12.64;
        reached.t86 = 17.3;
        reached.settling = 19.6;
        reached.overshoot = 1.25;
        reached.finalError = -0.004;
        steps::StepResponse cutShort;
        cutShort.start = 1234;
        cutShort.from = 99.996;
        cutShort.to = 50.5;
        cutShort.deadTime = 0.2;
        cutShort.t63 = 1.5484;
        cutShort.finalError = -38.75;
        // start is a sample index: 300 gives 30.0 and 1234 gives 123.4. Other values use two
        // decimals, so 99.996 gives 100.00 and 1.5484 gives 1.55. A final error of -0.004 prints
        // as 0.00 without a sign. Fields left unset in cutShort come out as empty cells.
        QCOMPARE(reportexport::stepsCsv({reached, cutShort}),
                 QByteArray("step,start_s,from_pct,to_pct,dead_time_s,t63_s,t86_s,settling_s,overshoot_pct,"
                            "final_error_pct\r\n"
                            "1,30.0,0.00,100.00,0.30,12.64,17.30,19.60,1.25,0.00\r\n"
                            "2,123.4,100.00,50.50,0.20,1.55,,,,-38.75\r\n"));
    }

    void exportsTheSamples()
    {
        const std::vector<RecordSample> samples = stepRecording();
        frmHistory &w = open(samples);
        const QString path = exportTo(HistoryFixture::ui(w).mnuExportSamples, QStringLiteral("samples.csv"));
        QCOMPARE(dialogs->saveDialogsShown, 1);
        QVERIFY(dialogs->messages.isEmpty());
        const QByteArray csv = fileContents(path);
        QCOMPARE(csv, reportexport::samplesCsv(samples));
        // Sample 301 is the first row after the step to 100 with PV above 0.
        QVERIFY(csv.contains("\r\n30.1,100,0.5\r\n"));
        // The file has one header line plus one line for each of the 730 samples.
        QCOMPARE(csv.count('\n'), 1 + 730);
    }

    void exportsTheStepTable()
    {
        frmHistory &w = open(stepRecording());
        const QString path = exportTo(HistoryFixture::ui(w).mnuExportSteps, QStringLiteral("steps.csv"));
        QVERIFY(dialogs->messages.isEmpty());
        const QList<QByteArray> lines = fileContents(path).split('\n');
        QCOMPARE(lines.size(), 4); // header, two steps, nothing after the last line end
        QCOMPARE(lines[0],
                 QByteArray("step,start_s,from_pct,to_pct,dead_time_s,t63_s,t86_s,settling_s,"
                            "overshoot_pct,final_error_pct\r"));
        // Step 1 begins at sample 300, or 30.0 s. Its overshoot is 0.00 because PV stops exactly
        // at 100.
        QCOMPARE(lines[1], QByteArray("1,30.0,0.00,100.00,0.30,12.64,17.30,19.60,0.00,0.00\r"));
        // The cut-short step reaches neither T86 nor settling: empty cells.
        QCOMPARE(lines[2], QByteArray("2,70.0,100.00,50.00,0.20,1.55,,,,40.20\r"));
        QCOMPARE(lines[3], QByteArray());
    }

    void exportsTheChart()
    {
        frmHistory &w = open(stepRecording());
        w.resize(900, 820);
        const QString path = exportTo(HistoryFixture::ui(w).mnuExportChart, QStringLiteral("chart.png"));
        QVERIFY(dialogs->messages.isEmpty());
        // These first 8 bytes are the standard PNG signature.
        QCOMPARE(fileContents(path).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        QImage image;
        QVERIFY(image.load(path, "PNG"));
        // The image matches the widget size times its device pixel ratio, so the chart is saved at
        // device resolution.
        QCOMPARE(image.size(), HistoryFixture::ui(w).pic->size() * HistoryFixture::ui(w).pic->devicePixelRatio());
        int yellow = 0, green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                yellow += image.pixel(x, y) == qRgb(255, 255, 0);
                green += image.pixel(x, y) == qRgb(0, 255, 0);
            }
        QVERIFY(yellow > 0);
        QVERIFY(green > 0);
    }

    // The file name is used as chosen: no extension is added.
    void usesTheNameAsChosen()
    {
        frmHistory &w = open(stepRecording());
        const QString path = exportTo(HistoryFixture::ui(w).mnuExportChart, QStringLiteral("chart"));
        QVERIFY(QFile::exists(path));
        // Exactly one file, named as typed, exists afterwards.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"chart"});
    }

    void cancelWritesNothing()
    {
        frmHistory &w = open(stepRecording());
        // Nothing is queued, so each of the three save dialogs is cancelled in turn.
        for (QAction *action : {HistoryFixture::ui(w).mnuExportSamples, HistoryFixture::ui(w).mnuExportSteps,
                                HistoryFixture::ui(w).mnuExportChart})
            action->trigger();
        QCOMPARE(dialogs->saveDialogsShown, 3);
        QVERIFY(dialogs->messages.isEmpty());
        // Listing hidden files as well shows that not even a temporary file was left behind.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // An existing file is replaced whole, with no temporary file left beside it.
    void replacesAnExistingFile()
    {
        frmHistory &w = open(stepRecording());
        const QString path = dir->filePath(QStringLiteral("steps.csv"));
        // The existing content is far longer than the new step table, so any leftover 'x' would
        // show the file was not fully replaced.
        writeFile(path, QByteArray(100000, 'x'));
        exportTo(HistoryFixture::ui(w).mnuExportSteps, QStringLiteral("steps.csv"));
        QVERIFY(fileContents(path).startsWith("step,start_s,"));
        QVERIFY(!fileContents(path).contains('x'));
        // Only the target remains, with no temporary file beside it.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"steps.csv"});
    }

    void failureSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("samples");
        // The failing targets are a folder that does not exist, a path under a plain file, and an
        // existing directory.
        QTest::newRow("samples, in a folder that does not exist") << "missing/samples.csv" << true;
        QTest::newRow("steps, under a file") << "plain.txt/steps.csv" << false;
        QTest::newRow("samples, onto a folder") << "folder" << true;
    }
    void failureSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(bool, samples);
        // A plain file and a folder are set up first so the check can show that a failed save
        // changes neither of them.
        writeFile(dir->filePath(QStringLiteral("plain.txt")), "kept");
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder")));
        frmHistory &w = open(stepRecording());
        const QString path =
            exportTo(samples ? HistoryFixture::ui(w).mnuExportSamples : HistoryFixture::ui(w).mnuExportSteps, name);

        QCOMPARE(dialogs->messages.size(), 1);
        const ShownMessage &message = dialogs->messages.first();
        QCOMPARE(message.title, QStringLiteral("Export"));
        QCOMPARE(message.icon, MessageIcon::Exclamation);
        // The path in the message uses the platform's native separators and is followed by a
        // reason on the next line.
        const QString start = QStringLiteral("Could not save %1:\n").arg(QDir::toNativeSeparators(path));
        QVERIFY2(message.text.startsWith(start), qPrintable(message.text));
        QVERIFY2(message.text.size() > start.size(), qPrintable(message.text)); // the reason follows
        QCOMPARE(fileContents(dir->filePath(QStringLiteral("plain.txt"))), QByteArray("kept"));
        QVERIFY(QFileInfo(dir->filePath(QStringLiteral("folder"))).isDir());
        // No partial or temporary file is left in the directory.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"folder", "plain.txt"}));
    }

    void dialogsShowOverTheReportWhileItAsks()
    {
        frmHistory &w = open(stepRecording());
        QWidget owner;
        dialogs->setOwner(&owner);
        QWidget *ownerWhileAsking = nullptr;
        // onMessage runs while the message is shown, so it records the owner at that moment.
        dialogs->onMessage = [&](const ShownMessage &) { ownerWhileAsking = dialogs->owner(); };
        exportTo(HistoryFixture::ui(w).mnuExportSteps, QStringLiteral("missing/steps.csv"));
        // While it asks, the report window owns the dialog. Afterwards, the previous owner is
        // back.
        QCOMPARE(ownerWhileAsking, &w);
        QCOMPARE(dialogs->owner(), &owner);
    }

    // Each export proposes the record's own name with its own ending, in the
    // folder last used during this run.
    void exportsProposeTheRecordsName_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("ending");
        QTest::newRow("samples") << 0 << QStringLiteral(".csv");
        QTest::newRow("step table") << 1 << QStringLiteral("_steps.csv");
        QTest::newRow("chart") << 2 << QStringLiteral(".png");
    }
    void exportsProposeTheRecordsName()
    {
        QFETCH(int, item);
        QFETCH(QString, ending);
        frmHistory &w = open(stepRecording());
        w.setFileName(QStringLiteral("/records/S123_2026-12-13_1015.rec"));
        // The data row's index picks the action to check.
        QAction *action = std::array{HistoryFixture::ui(w).mnuExportSamples, HistoryFixture::ui(w).mnuExportSteps,
                                     HistoryFixture::ui(w).mnuExportChart}[size_t(item)];
        const QString name = QStringLiteral("S123_2026-12-13_1015") + ending;
        // Nothing is queued, so this first dialog is cancelled.
        action->trigger(); // cancelled
        exportTo(action, QStringLiteral("typed.any"));
        exportTo(action, QStringLiteral("again"));
        QCOMPARE(dialogs->saveProposals,
                 (QStringList{QDir::current().filePath(name), QDir::current().filePath(name), dir->filePath(name)}));
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("typed.any")))); // as typed
    }

    // A report shown without a file of its name proposes the serial number
    // and the time.
    void withoutAFileNameTheSerialNumberAndTimeAreProposed()
    {
        data->SerialNo = QStringLiteral("S123");
        open(stepRecording());
        HistoryFixture::ui(*window).mnuExportSamples->trigger();
        // value(0) yields an empty string when nothing was proposed, so the match fails instead of
        // reading out of range. The proposal must end in the serial number, a date-shaped group, a
        // four-digit time and ".csv".
        QVERIFY2(QRegularExpression(QStringLiteral("/S123_\\d{4}-\\d\\d-\\d\\d_\\d{4}\\.csv$"))
                     .match(dialogs->saveProposals.value(0))
                     .hasMatch(),
                 qPrintable(dialogs->saveProposals.value(0)));
    }
};

QTEST_MAIN(tst_ReportExport)
#include "tst_report_export.moc"
