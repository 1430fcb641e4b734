// The report window, opened through "Report" of the main window: refusals,
// the chart and point count, readouts, the measuring cycle and travel times.
#include "HistoryFixture.h"
#include "MainWindowFixture.h"
#include "platform/PictureBox.h"
#include "recording/RecordFile.h"
#include "recording/frmHistory.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Scans every top-level widget and returns the last visible frmHistory it meets, or nullptr when
// there is none. Windows with WA_WState_Hidden set are skipped, so a report that was closed or
// never shown does not count.
frmHistory *reportWindow()
{
    frmHistory *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *report = qobject_cast<frmHistory *>(widget); report && !report->testAttribute(Qt::WA_WState_Hidden))
            found = report;
    return found;
}

// SP rises by 0.1 % a sample, PV stays 10 % below it.
std::vector<RecordSample> rampSamples(int n)
{
    std::vector<RecordSample> samples;
    for (int i = 0; i < n; ++i)
        samples.push_back({float(i % 1000) / 10.0f, float(i % 1000) / 10.0f - 10.0f});
    return samples;
}

// Counts the pure yellow Line items in the drawing, which these tests treat as the curve segments.
// A record of n samples gives n - 1 of them. The bool comparison adds 0 or 1 per item.
int curveSegments(const PictureBox &pic)
{
    int n = 0;
    for (const DrawItem &item : pic.drawing().items())
        n += item.kind == DrawItem::Kind::Line && item.color == Rgb{255, 255, 0};
    return n;
}

} // namespace

// Every test function gets a new main window fixture, started with a device, and a new temporary
// directory for its record files.
class tst_Report : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<QTemporaryDir> dir;

    // Writes the bytes as they are and returns the full path. A failed open or a short write calls
    // qFatal, which stops the whole run instead of letting later steps read a wrong file.
    QString recordFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString recordFile(const QString &name, int samples)
    {
        // Encodes a ramp of the given length with recordfile::encode, so the file is built the way
        // the program writes records.
        return recordFile(name, recordfile::encode(rampSamples(samples)));
    }
    // The path is queued as the answer of the next open dialog before Report is clicked. Without a
    // queued answer, the dialog counts as cancelled, as cancelOpensNothing relies on.
    void report(const QString &path)
    {
        f->dialogs.openAnswers.enqueue(path);
        f->ui().panel.cmdReport->click();
    }
    frmHistory &openReport(int samples)
    {
        // Naming the file run<count>.txt is what gives titles such as "Report - run50.txt".
        report(recordFile(QStringLiteral("run%1.txt").arg(samples), samples));
        frmHistory *window = reportWindow();
        // Every caller needs a window to go on with, so a missing one ends the run at once.
        if (!window)
            qFatal("the report window did not open");
        return *window;
    }

private slots:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        f.reset(); // takes an open report window with it
        // Closed windows may only be queued for deletion. Running the deferred deletes here lets
        // the check below see the window really gone before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!reportWindow());
        dir.reset();
    }

    void cancelOpensNothing()
    {
        // No answer is queued, so the fixture cancels the open dialog. Exactly one dialog is
        // counted and no message appears.
        f->ui().panel.cmdReport->click();
        QCOMPARE(f->dialogs.openDialogsShown, 1);
        QVERIFY(!reportWindow());
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void opensTheFileRead()
    {
        // With 50 samples, the scale is {100, 50}. Readouts elsewhere show this as 100 x units per
        // sample.
        frmHistory &w = openReport(50);
        QCOMPARE(w.windowTitle(), QStringLiteral("Report - run50.txt"));
        QCOMPARE(f->data.ReportCount, 50);
        QCOMPARE(HistoryFixture::ui(w).lblPoints->text(), QStringLiteral("50"));
        QCOMPARE(w.scale(), (report::ReportScale{100, 50}));
        QCOMPARE(curveSegments(*HistoryFixture::ui(w).pic), 49);
        QCOMPARE(HistoryFixture::ui(w).pic->scaleWidth(), 12000.0);
        // Line1 stays hidden until a first measuring point is clicked.
        QVERIFY(!HistoryFixture::ui(w).Line1->isVisible());
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(), QStringLiteral("Sample: "));
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) :"));
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) :"));
        QCOMPARE(HistoryFixture::ui(w).cmdTravelUp->text(), QStringLiteral("Travel Time Up"));
        QCOMPARE(HistoryFixture::ui(w).cmdTravelDown->text(), QStringLiteral("Travel Time Down"));
        // The window deletes itself on close and is not modal, so the main window stays usable
        // beside it.
        QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!w.isModal());
    }

    void opensAnEmptyRecording()
    {
        // A count of zero with no sample lines is accepted, not refused.
        report(recordFile(QStringLiteral("empty"), QByteArray("0\r\n")));
        frmHistory *w = reportWindow();
        QVERIFY(w);
        QCOMPARE(HistoryFixture::ui(*w).lblPoints->text(), QStringLiteral("0"));
        QCOMPARE(curveSegments(*HistoryFixture::ui(*w).pic), 0);
        // With no samples, no yellow segment is drawn, yet the picture still holds 46 other items.
        QCOMPARE(HistoryFixture::ui(*w).pic->drawing().items().size(), size_t(22 + 24));
    }

    // A file that cannot be shown is named with the reason; nothing opens.
    void refusedFileIsNamedWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("ends early") << QByteArray("3\r\n1,2\r\n3,4\r\n") << "It ends after 2 of the 3 samples it announces.";
        QTest::newRow("negative count") << QByteArray("-3\r\n") << "It does not begin with a sample count.";
        // 75002 is one more than the largest count a record may hold.
        QTest::newRow("too many samples") << QByteArray("75002\r\n1,2\r\n")
                                          << "It announces 75002 samples; a record holds at most 75001.";
        QTest::newRow("not a number") << QByteArray("2\r\n1,2\r\n3,four\r\n") << "Sample 2 is not a pair of numbers.";
        QTest::newRow("empty") << QByteArray() << "The file is empty.";
        // A quoted first line is refused with the same reason as a negative count.
        QTest::newRow("a parameter file") << QByteArray("\"{'ModelNo': 'DMK--0042'}\"\r\n")
                                          << "It does not begin with a sample count.";
        // clang-format on
    }
    void refusedFileIsNamedWithTheReason()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        const QString path = recordFile(QStringLiteral("bad"), text);
        report(path);
        QVERIFY(!reportWindow());
        // A refused file leaves the shared report data untouched: the count stays 0 and the first
        // buffered sample keeps its default value.
        QCOMPARE(f->data.ReportCount, 0);
        QCOMPARE(f->data.ReportBuffer[0], RecordSample{});
        // The message quotes the path, gives the reason on a second line, and uses the title
        // "Report" with an exclamation icon.
        QCOMPARE(f->dialogs.messages,
                 (QList<ShownMessage>{{QStringLiteral("\"%1\" cannot be shown as a record.\n%2").arg(path, reason),
                                       QStringLiteral("Report"), MessageIcon::Exclamation}}));
    }

    void unreadableFileIsNamedWithTheReason()
    {
        const QString missing = dir->filePath(QStringLiteral("no such file"));
        // Both reports are queued one after the other. The missing path gives the system's own
        // error text, while a directory gets "It is not a file.". The messages arrive in that
        // order.
        report(missing);
        report(dir->path());
        QVERIFY(!reportWindow());
        QCOMPARE(f->dialogs.messages.size(), 2);
        QCOMPARE(f->dialogs.messages[0].text,
                 QStringLiteral("\"%1\" cannot be shown as a record.\nNo such file or directory").arg(missing));
        QCOMPARE(f->dialogs.messages[1].text,
                 QStringLiteral("\"%1\" cannot be shown as a record.\nIt is not a file.").arg(dir->path()));
    }

    // A refused file leaves an open window and the report data wholly on the
    // file shown before.
    void refusedFileKeepsTheWindowAsItWas()
    {
        frmHistory &w = openReport(50);
        const std::vector<DrawItem> before = HistoryFixture::ui(w).pic->drawing().items();
        // The file announces 60 samples but holds only 2 pairs, so it is refused after a 50-sample
        // record is already shown.
        report(recordFile(QStringLiteral("bad"), QByteArray("60\r\n99,99\r\n98,98\r\n")));
        QCOMPARE(reportWindow(), &w);
        QCOMPARE(f->data.ReportCount, 50);
        QCOMPARE(f->data.ReportBuffer[0], rampSamples(1)[0]);
        QCOMPARE(HistoryFixture::ui(w).lblPoints->text(), QStringLiteral("50"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Report - run50.txt"));
        // An equal item count shows the chart was not redrawn from the refused data.
        QCOMPARE(HistoryFixture::ui(w).pic->drawing().items().size(), before.size());
        QCOMPARE(f->dialogs.messages.size(), 1);
    }

    // The travel times of the last file never stand beside a new chart.
    void newFileClearsTheTravelTimes()
    {
        frmHistory &w = openReport(50);
        // At k = 100, the points at x 2000 and 5000 lie 3000 units, or 30 samples, apart. At 0.1 s
        // per sample, that is 3.0 s, whichever way the points were clicked.
        w.pic_MouseDown(Qt::LeftButton, 2000, 5000);
        w.pic_MouseDown(Qt::LeftButton, 5000, 5000);
        HistoryFixture::ui(w).cmdTravelUp->click();
        HistoryFixture::ui(w).cmdTravelDown->click();
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) : 3.0s"));
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) : 3.0s"));

        report(recordFile(QStringLiteral("next"), 200));
        QCOMPARE(reportWindow(), &w);
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) :"));
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) :"));
        QCOMPARE(w.lastTravelTime(), 0.0f);
        // Even after the click, the label stays empty because the new chart has no measuring
        // points.
        HistoryFixture::ui(w).cmdTravelUp->click(); // the old measurement does not carry over
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) :"));
    }

    // A screen reader hears what each readout is and the value it shows.
    void readoutsExposeTheirValues()
    {
        // At y 6000 and x 1500, Pos reads 50.0 s at 50.0 %. So a 20000-sample record is drawn at
        // one x unit per sample, with the plot starting at x 1000.
        frmHistory &w = openReport(20000);
        w.pic_MouseMove(Qt::NoButton, 1500, 6000);
        w.pic_MouseDown(Qt::LeftButton, 1500, 6000);
        // Each readout label is paired with the accessible name a screen reader must announce.
        const struct
        {
            QLabel *label;
            const char *name;
        } readouts[] = {{HistoryFixture::ui(w).lblPoints, "Points"},
                        {HistoryFixture::ui(w).lblPos, "Position"},
                        {HistoryFixture::ui(w).lblVal, "Values"},
                        {HistoryFixture::ui(w).lblSample, "Sample"}};
        for (const auto &readout : readouts) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(readout.label);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QLatin1String(readout.name));
            // The accessible description must follow the label's text, so the value is heard, not
            // only the name.
            QCOMPARE(a->text(QAccessible::Description), readout.label->text());
            QVERIFY(!readout.label->text().isEmpty());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(HistoryFixture::ui(w).lblPoints)->text(QAccessible::Description),
                 QStringLiteral("20000"));
        QCOMPARE(QAccessible::queryAccessibleInterface(HistoryFixture::ui(w).lblPos)->text(QAccessible::Description),
                 QStringLiteral("50.0, 50.0"));
    }

    void reportWhileOpenShowsTheNewFile()
    {
        frmHistory &w = openReport(50);
        // A first point alone makes Line1 visible, which gives the new file something to clear.
        w.pic_MouseDown(Qt::LeftButton, 3000, 3000);
        QVERIFY(HistoryFixture::ui(w).Line1->isVisible());

        report(recordFile(QStringLiteral("longer"), 200));
        QCOMPARE(reportWindow(), &w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Report - longer"));
        QCOMPARE(HistoryFixture::ui(w).lblPoints->text(), QStringLiteral("200"));
        // With 200 samples, the scale drops to k = 10, and 199 yellow segments are drawn.
        QCOMPARE(w.scale(), (report::ReportScale{10, 200}));
        QCOMPARE(curveSegments(*HistoryFixture::ui(w).pic), 199);
        QVERIFY(!HistoryFixture::ui(w).Line1->isVisible()); // the old measurement belongs to the old chart
        QVERIFY(!w.measurement().firstPointSet());
    }

    void closingDiscardsTheWindow()
    {
        // A QPointer turns null once the window is deleted, which shows that closing destroys the
        // window rather than hiding it.
        QPointer<frmHistory> first = &openReport(50);
        first->pic_MouseDown(Qt::LeftButton, 5000, 5000);
        first->pic_MouseDown(Qt::LeftButton, 6000, 5000);
        HistoryFixture::ui(*first).cmdTravelUp->click();
        QVERIFY(first->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());

        // A new window starts with an empty travel label, so a measurement taken in a destroyed
        // window does not reach the next one.
        frmHistory &second = openReport(50);
        QCOMPARE(HistoryFixture::ui(second).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) :"));
    }

    void closingTheMainWindowEndsTheProgram()
    {
        // A report stays open while the main window is closed. The program must still end.
        openReport(50);
        bool lastClosed = false;
        const QMetaObject::Connection watch =
            connect(qApp, &QGuiApplication::lastWindowClosed, this, [&] { lastClosed = true; });
        // The close is queued with a zero timer so it runs inside exec(). The 5000 ms timer makes
        // exec() return 1 instead of hanging, so the comparison below catches a loop that keeps
        // running.
        QTimer::singleShot(0, f->window.get(), &QWidget::close);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // still running: the fault
        const int result = QCoreApplication::exec();
        // Disconnecting before the checks keeps the lambda from touching lastClosed, a local,
        // after this function returns.
        disconnect(watch);
        QCOMPARE(result, 0);
        QVERIFY(lastClosed);
    }

    void readsUnderTheMouse()
    {
        frmHistory &w = openReport(50); // k = 100
        // x 1200 is (1200 - 1000) / 100 = 2 samples, or 0.2 s. y 6000 reads 50.0 %, and each 1000
        // units of y are 10 %. Sample 2 holds SP 0.2 and PV -9.8.
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 1200, 6000);
        QCOMPARE(HistoryFixture::ui(w).lblPos->text(), QStringLiteral("0.2, 50.0"));
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(), QStringLiteral("SP=0.2, PV=-9.8"));
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 1150, 6000); // 1.5 goes to sample 2
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(), QStringLiteral("SP=0.2, PV=-9.8"));
        // Halves go to the even sample: 1.5 picks sample 2 and 0.5 picks sample 0.
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 1050, 6000); // 0.5 goes to sample 0
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(), QStringLiteral("SP=0.0, PV=-10.0"));

        // x 8000 gives 70 samples, or 7.0 s, and y 2000 gives 90.0 %. No sample exists at 70 when
        // there are only 50, so the value readout is emptied while the position still updates.
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 8000, 2000); // right of the last sample
        QCOMPARE(HistoryFixture::ui(w).lblPos->text(), QStringLiteral("7.0, 90.0"));
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(), QString());

        // Outside the plot, the position readout keeps its last value instead of showing a point
        // off the chart.
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 500, 6000); // outside the plot area
        QCOMPARE(HistoryFixture::ui(w).lblPos->text(), QStringLiteral("7.0, 90.0"));
    }

    void readsTheClickedSample()
    {
        frmHistory &w = openReport(50);
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 1200, 6000);
        // The error is SP minus PV: 0.2 - (-9.8) = 10.0.
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(),
                 QStringLiteral("Input Signal: 0.2\nFeedback Signal: -9.8\nError: 10.0"));
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 500,
                                                  6000); // margin: the point is taken, the readout stays
        QVERIFY(w.measurement().complete());
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(),
                 QStringLiteral("Input Signal: 0.2\nFeedback Signal: -9.8\nError: 10.0"));
        // A right click past the last sample resets the readout to its bare "Sample: " label.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::RightButton, 9000, 6000); // right of the last sample
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(), QStringLiteral("Sample: "));
    }

    void measuresTravelTime()
    {
        // With 101 samples, k is 10, so one sample spans 10 x units.
        frmHistory &w = openReport(101); // k = 10
        QCOMPARE(w.scale().k, 10);
        const QString upBefore = HistoryFixture::ui(w).lblTravel[0]->text();

        HistoryFixture::ui(w).cmdTravelUp->click(); // nothing measured yet
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), upBefore);

        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 5000, 3000);
        QVERIFY(HistoryFixture::ui(w).Line1->isVisible());
        // The line starts at the first point, and its end follows the mouse until a second point
        // is set.
        QCOMPARE(HistoryFixture::ui(w).Line1->start(), QPointF(5000, 3000));
        HistoryFixture::ui(w).cmdTravelUp->click(); // only the first point
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), upBefore);

        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 4000, 4000);
        QCOMPARE(HistoryFixture::ui(w).Line1->end(), QPointF(4000, 4000));
        // The second point only completes the measurement; y takes no part in the travel time.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 2000, 9000);
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 7000, 7000);
        QVERIFY(HistoryFixture::ui(w).Line1->isVisible());
        QCOMPARE(HistoryFixture::ui(w).Line1->end(), QPointF(4000, 4000)); // fixed once the measurement is complete

        HistoryFixture::ui(w).cmdTravelUp->click();
        // The points lie at x 5000 and 2000, which is 3000 / 10 = 300 samples, or 30.0 s. Both
        // buttons show the same measured span.
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) : 30.0s"));
        QCOMPARE(w.lastTravelTime(), 30.0f);
        HistoryFixture::ui(w).cmdTravelDown->click();
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) : 30.0s"));
    }

    void rightClickResetsTheMeasurement()
    {
        frmHistory &w = openReport(101);
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 5000, 3000);
        // A right click at 1300 drops the measurement and reads sample (1300 - 1000) / 10 = 30,
        // which holds SP 3.0 and PV -7.0.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::RightButton, 1300, 6000);
        QVERIFY(!HistoryFixture::ui(w).Line1->isVisible());
        QVERIFY(!w.measurement().firstPointSet());
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(),
                 QStringLiteral("Input Signal: 3.0\nFeedback Signal: -7.0\nError: 10.0"));

        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 2000, 3000); // a new first point, not a second
        // After a reset, one left click is only a first point, so no time can be shown yet.
        HistoryFixture::ui(w).cmdTravelDown->click();
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) :"));
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 2500, 3000);
        // Any button other than the left one also drops a measurement, even a complete one.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::MiddleButton, 2500,
                                                  3000); // a complete measurement is dropped too
        HistoryFixture::ui(w).cmdTravelDown->click();
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) :"));
    }

    void paintsTheChart()
    {
        frmHistory &w = openReport(20000);
        // The widget is grabbed as rendered, so the check covers real painting and not only the
        // list of draw items.
        const QImage image = HistoryFixture::ui(w).pic->grab().toImage();
        QVERIFY(!image.isNull());
        int yellow = 0, green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                yellow += p == qRgb(255, 255, 0);
                green += p == qRgb(0, 255, 0);
            }
        // At least one pixel of pure yellow and one of pure green must come out. Antialiased or
        // blended pixels are not counted.
        QVERIFY(yellow > 0);
        QVERIFY(green > 0);
        QCOMPARE(HistoryFixture::ui(w).lblPoints->text(), QStringLiteral("20000"));
    }
};

// QTEST_MAIN builds the application object that reportWindow() and the event loop test rely on.
QTEST_MAIN(tst_Report)
#include "tst_report.moc"
