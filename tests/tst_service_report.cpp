// The service report end to end: a visit scripted on the real main window,
// the "Service Report..." dialog, and the PDF it saves read back with
// poppler's pdftotext, pdffonts and pdfimages.
#include "CalOutFixture.h"
#include "MainWindowFixture.h"
#include "SampleValveTest.h"
#include "TestHelpers.h"
#include "params/ParameterSet.h"
#include "params/frmParameters.h"
#include "report/ServiceReport.h"
#include "report/frmServiceReport.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// The block of sampleParameterSet(): CoarseControlUp 15 (1.5).
const QByteArray SamplePayload = "2C01D80E3601CE0E0500A00F0F000500FA001400000402091000060019000102"
                                 "6400FF7F0200030004000700080001000000A000140028005000";

QByteArray blockReply()
{
    return 'P' + SamplePayload + QByteArray(2 * (params::BlockBytes - params::UploadBytes), 'E') + '\r';
}

// Runs `action` on the first modal window of type T that opens while
// `trigger` runs (a modal window may open only after a wait).
template <typename T>
bool whenModal(const std::function<void()> &trigger, const std::function<void(T &)> &action)
{
    bool ran = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || ran)
            return;
        ran = true;
        watch.stop();
        action(*w);
        if (w->isVisible())
            w->close();
    });
    watch.start();
    trigger();
    return ran;
}

// Opens the dialog from the main window and runs `steps` in it.
bool inReportDialog(MainWindowFixture &f, const std::function<void(frmServiceReport &)> &steps)
{
    return whenModal<frmServiceReport>([&] { click(f.ui().panel.cmdServiceReport); }, steps);
}

// A poppler tool's standard output; the test fails when it cannot run.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s did not run (install poppler-utils: scripts/setup test): %s", qPrintable(tool),
                 qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &path)
{
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// The line of the text that holds `first` and then matches `rest`.
bool hasLine(const QString &text, const QString &pattern)
{
    return QRegularExpression(QStringLiteral("^.*") + pattern + QStringLiteral(".*$"),
                              QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

// Saves the report from the dialog under `path`.
void savePdf(MainWindowFixture &f, const QString &path, const std::function<void(frmServiceReport &)> &fill = {})
{
    f.dialogs.saveAnswers.enqueue(path);
    QVERIFY(inReportDialog(f, [&](frmServiceReport &d) {
        if (fill)
            fill(d);
        click(d.cmdSavePdf);
        click(d.cmdClose);
    }));
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

} // namespace

class tst_ServiceReport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Read parameters, change Coarse Control Up from 1.5 to 2.5, Modify with
    // "OK", calibrate SP zero ("OK") and span ("FAIL"), store the output's
    // 4 mA point ("OK"), and a valve test's result.
    void scriptedVisit(MainWindowFixture &f)
    {
        f.port.answer("?P", blockReply(), 20);
        f.port.answer("#A", "OK\r", 20);
        f.port.answer("#B", "FAIL\r", 20);
        f.port.answer("%Q03200", "OK\r", 20);
        f.port.onCommand = [&f](int, const QByteArray &command) {
            if (command.startsWith("*P1"))
                f.port.deliver("OK\r", 20);
        };
        f.dialogs.questionAnswers.enqueue(0); // OK to the list of changes
        QVERIFY(whenModal<frmParameters>([&] { click(f.ui().panel.cmdParameters); },
                                         [](frmParameters &form) {
                                             form.txtPara[0]->setText(QStringLiteral("2.5"));
                                             click(form.cmdModify);
                                         }));
        QCOMPARE(f.data.ParameterSet.CoarseControlUp, int16_t(25));
        click(f.ui().panel.cmdCalibrate);
        click(f.ui().calibration.cmdCalib[0]);
        click(f.ui().calibration.cmdCalib[1]);
        QVERIFY(whenModal<frmCalOut>([&] { click(f.ui().calibration.cmdCalibOut[0]); },
                                     [](frmCalOut &w) {
                                         click(CalOutFixture::ui(w).cmdSetOut[0]);
                                         click(CalOutFixture::ui(w).cmdExit);
                                     }));
        click(f.ui().panel.cmdCalibrate);
        f.data.Visits.addValveTest(sampleValveTest());
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The visit as the engineer did it, and everything of it in the PDF's text.
    void scriptedVisitInThePdf()
    {
        MainWindowFixture f;
        f.startWithDevice();
        scriptedVisit(f);
        const QString file = path(QStringLiteral("visit.pdf"));
        savePdf(f, file, [](frmServiceReport &d) {
            d.txtEngineer->setText(QStringLiteral("Ada Engineer"));
            d.txtSite->setText(QStringLiteral("Plant 7, FV-101"));
            d.txtNotes->setPlainText(QStringLiteral("Valve stroked after seal change."));
        });

        const QString text = pdfText(file);
        QVERIFY(!text.isEmpty());
        QVERIFY(hasLine(text, QStringLiteral("Serial number\\s+S123")));
        QVERIFY(hasLine(text, QStringLiteral("Model\\s+DMK0-0042")));
        QVERIFY(hasLine(text, QStringLiteral("Engineer\\s+Ada Engineer")));
        QVERIFY(hasLine(text, QStringLiteral("Site or tag\\s+Plant 7, FV-101")));
        QVERIFY(text.contains(QStringLiteral("Valve stroked after seal change.")));
        // As found and as left in one row, marked; an unchanged row is not.
        QVERIFY(hasLine(text, QStringLiteral("Coarse Control Up\\s+1\\.5\\s+2\\.5\\s+changed")));
        QVERIFY(hasLine(text, QStringLiteral("Coarse Control Down\\s+1\\.6\\s+1\\.6\\s*$")));
        // The writes and calibrations in order, with their answers.
        const QStringList done{QStringLiteral("Parameters modified\\s+\\*P1 \\+ 58 bytes\\s+OK"),
                               QStringLiteral("Input calibration: SP zero\\s+#A\\s+OK"),
                               QStringLiteral("Input calibration: SP span\\s+#B\\s+FAIL"),
                               QStringLiteral("Output calibration: 0% = 4mA, raw value 50\\s+%Q03200\\s+OK")};
        qsizetype from = 0;
        for (const QString &line : done) {
            const QRegularExpressionMatch m = QRegularExpression(line).match(text, from);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            from = m.capturedEnd();
        }
        // The valve test with its step table.
        QVERIFY(text.contains(QStringLiteral("Valve test 1: Step response")));
        QVERIFY(hasLine(text, QStringLiteral("Hold per step\\s+20 s")));
        QVERIFY(hasLine(text, QStringLiteral("T63 s\\s+T86 s\\s+Settling")));
        QVERIFY(hasLine(text,
                        QStringLiteral("^\\s*1\\s+20\\.0\\s+0\\.0\\s+25\\.0\\s+yes\\s+0\\.5\\s+2\\.5\\s+4\\.5\\s+8\\.4"
                                       "\\s+0\\.0\\s+-0\\.1")));
        QVERIFY(hasLine(text, QStringLiteral("^\\s*5\\s+100\\.0\\s+100\\.0\\s+0\\.0\\s+yes")));
        QVERIFY(hasLine(text, QStringLiteral("Page 1 of \\d+")));
        QVERIFY(hasLine(text, QStringLiteral("Velmora \\d+\\.\\d+\\.\\d+ - service report - \\d{4}-\\d\\d-\\d\\d")));
    }

    // The serial-number write and a saved recording reach the record from
    // their own buttons.
    void serialNumberAndRecordingInTheRecord()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("*SNH002", "OK\r", 20);
        f.dialogs.inputAnswers.enqueue(QStringLiteral("8261"));
        click(f.ui().panel.cmdSetup);
        f.ui().setup.txtSetup->setText(QStringLiteral("H002"));
        click(f.ui().setup.cmdSetupSend);
        click(f.ui().setup.cmdCancelSetup);

        click(f.ui().trend.cmdRecord);
        for (int i = 0; i < 5; ++i) {
            // A live record, then a tick of the sample clock.
            f.port.deliver(QString::asprintf("C%5d,%5d,%5d,10\r", 400, 390, 10).toLatin1());
            MainWindowFixture::run(15);
            f.sample();
        }
        const QString record = path(QStringLiteral("visit.rec"));
        f.dialogs.saveAnswers.enqueue(record);
        click(f.ui().trend.cmdRecord);

        const visit::VisitRecord &visit = *f.data.Visits.current();
        QCOMPARE(visit.serialAsLeft, QStringLiteral("H002"));
        QCOMPARE(visit.actions.size(), size_t(1));
        QCOMPARE(visit.actions[0].command, QStringLiteral("*SNH002"));
        QCOMPARE(visit.actions[0].answer, visit::Answer::Ok);
        QCOMPARE(visit.recordings.size(), size_t(1));
        QCOMPARE(visit.recordings[0].fileName, record);
        QCOMPARE(visit.recordings[0].samples, 5);

        const QString file = path(QStringLiteral("serial.pdf"));
        savePdf(f, file);
        const QString text = pdfText(file);
        QVERIFY(hasLine(text, QStringLiteral("Serial number as left\\s+H002")));
        QVERIFY(hasLine(text, QStringLiteral("Serial number written: H002\\s+\\*SNH002\\s+OK")));
        QVERIFY(text.contains(QStringLiteral("visit.rec")));
    }

    // Every font is embedded, the chart is drawn (no picture in the file),
    // and the file says it is PDF/A-1b.
    void fontsEmbeddedAndNoBitmaps()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.data.Visits.addValveTest(sampleValveTest());
        const QString file = path(QStringLiteral("fonts.pdf"));
        savePdf(f, file);

        const QStringList fonts =
            poppler(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &line : fonts) {
            // name, type, encoding, then emb sub uni and the object number.
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == QLatin1String("yes"), qPrintable(line));
        }
        const QStringList images = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 2); // the two header lines alone
        const QByteArray bytes = fileContents(file);
        QVERIFY(bytes.contains("pdfaid:part"));
        QVERIFY(bytes.contains("1"));
    }

    // With no controller the button works and the report says what is missing.
    void withoutAController()
    {
        MainWindowFixture f;
        f.startWithoutDevice();
        QVERIFY(MainWindowFixture::onlyReportUsable(f.ui()));
        QVERIFY(f.ui().panel.cmdServiceReport->isEnabled());
        const QString file = path(QStringLiteral("nothing.pdf"));
        savePdf(f, file);
        const QString text = pdfText(file);
        QVERIFY(text.contains(QStringLiteral("No controller was connected during this run")));
        QVERIFY(hasLine(text, QStringLiteral("Engineer\\s+-")));
    }

    // An identity alone: the report names what the visit holds nothing of.
    void anIdentityAlone()
    {
        MainWindowFixture f;
        f.startWithDevice();
        const QString file = path(QStringLiteral("identity.pdf"));
        savePdf(f, file);
        const QString text = pdfText(file).simplified();
        for (const char *expected :
             {"Serial number S123", "The parameters were not read", "No calibration was done", "No valve test was run",
              "No recording was saved", "The parameters were not read during this visit."})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    // A save that fails says why and asks again; the visit is still all there.
    void aFailedSaveAsksAgain()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("#A", "OK\r", 20);
        click(f.ui().panel.cmdCalibrate);
        click(f.ui().calibration.cmdCalib[0]);
        f.dialogs.messages.clear();
        const QString bad = path(QStringLiteral("no-such-folder/report.pdf"));
        const QString good = path(QStringLiteral("second-try.pdf"));
        f.dialogs.saveAnswers << bad << good;
        QVERIFY(inReportDialog(f, [](frmServiceReport &d) {
            click(d.cmdSavePdf);
            click(d.cmdClose);
        }));
        QCOMPARE(f.dialogs.saveDialogsShown, 2);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("Service Report"));
        QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Exclamation);
        QVERIFY(f.dialogs.messages[0].text.startsWith(
            QStringLiteral("The service report could not be saved as \"%1\".\n").arg(bad)));
        QVERIFY(!QFileInfo::exists(bad));
        QVERIFY(pdfText(good).contains(QStringLiteral("Input calibration: SP zero")));
        QCOMPARE(f.data.Visits.current()->actions.size(), size_t(1));

        // Cancelled: no file, no message.
        f.dialogs.messages.clear();
        QVERIFY(inReportDialog(f, [](frmServiceReport &d) { QVERIFY(!d.cmdSavePdf_Click()); }));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Notes longer than a page run on over the next pages; a long file name
    // breaks inside its cell.
    void longTextsRunOn()
    {
        MainWindowFixture f;
        f.startWithDevice();
        const QString longName =
            QStringLiteral("/media/usb/site-7/") + QString(150, QLatin1Char('x')) + QStringLiteral(".rec");
        f.data.Visits.recordingSaved(longName, 1200);
        QStringList notes;
        for (int i = 1; i <= 150; ++i)
            notes << QStringLiteral("Note line %1").arg(i);
        const QString file = path(QStringLiteral("long.pdf"));
        savePdf(f, file, [&](frmServiceReport &d) { d.txtNotes->setPlainText(notes.join(QLatin1Char('\n'))); });
        const QString text = pdfText(file);
        QVERIFY(text.contains(QStringLiteral("Note line 1\n")));
        QVERIFY(text.contains(QStringLiteral("Note line 150")));
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(text);
        QVERIFY(pages.hasMatch());
        QVERIFY(pages.captured(1).toInt() >= 4);
        QString joined = text;
        // The sample count stands beside the name's first line.
        joined.remove(QRegularExpression(QStringLiteral("\\s"))).remove(QStringLiteral("1200"));
        QVERIFY(joined.contains(longName));
    }

    // Name, site and notes stay for the next opening of the dialog.
    void detailsKeptForTheRun()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QVERIFY(inReportDialog(f, [](frmServiceReport &d) {
            d.txtEngineer->setText(QStringLiteral("Ada"));
            d.txtNotes->setPlainText(QStringLiteral("first line\nsecond line"));
        }));
        QVERIFY(inReportDialog(f, [](frmServiceReport &d) {
            QCOMPARE(d.txtEngineer->text(), QStringLiteral("Ada"));
            QCOMPARE(d.txtNotes->toPlainText(), QStringLiteral("first line\nsecond line"));
        }));
    }

    // Two controllers: either one, or both, each from its own first page.
    void severalControllers()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.data.Visits.controllerIdentified(
            {QStringLiteral("DMK0-0042"), QStringLiteral("S777"), QStringLiteral("V4.2")});
        const QString one = path(QStringLiteral("one.pdf"));
        const QString all = path(QStringLiteral("all.pdf"));
        savePdf(f, one, [](frmServiceReport &d) {
            QCOMPARE(d.cmbVisit->count(), 3);
            QCOMPARE(d.cmbVisit->currentIndex(), 1); // the controller of now
        });
        savePdf(f, all, [](frmServiceReport &d) { d.cmbVisit->setCurrentIndex(2); });
        const QString oneText = pdfText(one);
        QVERIFY(hasLine(oneText, QStringLiteral("Serial number\\s+S777")));
        QVERIFY(!oneText.contains(QStringLiteral("S123")));
        const QString allText = pdfText(all);
        QVERIFY(hasLine(allText, QStringLiteral("Serial number\\s+S123")));
        QVERIFY(hasLine(allText, QStringLiteral("Serial number\\s+S777")));
    }

    // The preview paints the same pages.
    void previewShowsThePages()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.data.Visits.addValveTest(sampleValveTest());
        int pages = 0;
        QVERIFY(inReportDialog(f, [&](frmServiceReport &d) {
            QVERIFY(whenModal<QPrintPreviewDialog>([&] { click(d.cmdPreview); },
                                                   [&](QPrintPreviewDialog &preview) {
                                                       auto *view = preview.findChild<QPrintPreviewWidget *>();
                                                       QVERIFY(view);
                                                       view->updatePreview();
                                                       pages = view->pageCount();
                                                   }));
        }));
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    }

    void pageSizeFromTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("page");
        QTest::newRow("en_US") << "en_US" << int(QPageSize::Letter);
        QTest::newRow("en_GB") << "en_GB" << int(QPageSize::A4);
        QTest::newRow("de_DE") << "de_DE" << int(QPageSize::A4);
        QTest::newRow("C") << "C" << int(QPageSize::A4);
    }
    void pageSizeFromTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, page);
        QCOMPARE(int(servicereport::pageSizeFor(QLocale(locale)).id()), page);
    }
};

QTEST_MAIN(tst_ServiceReport)
#include "tst_service_report.moc"
