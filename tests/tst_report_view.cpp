// The report window on files longer than its chart: the scroll bar, the time
// labels and readouts in the moved chart, the measurement across a scroll;
// and the step table: its cells, what a screen reader reads, and a chosen
// step brought into view.
#include "HistoryFixture.h"
#include "ScriptedDialogs.h"
#include "app/modMain.h"
#include "platform/PictureBox.h"
#include "recording/ReportChart.h"
#include "recording/StepTableModel.h"
#include "recording/frmHistory.h"

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

// Every sample different: SP counts tenths up to 100 and starts over, PV
// counts down.
std::vector<RecordSample> distinctSamples(int n)
{
    // SP and PV cycle with periods 1001 and 997, which share no factor, so a pair repeats only
    // after 1001 × 997 samples, far more than the 75001 a full buffer holds. Example: sample 75000
    // gives SP 926/10 = 92.6 and PV (1000 − 225)/10 = 77.5.
    std::vector<RecordSample> samples;
    for (int i = 0; i < n; ++i)
        samples.push_back({float(i % 1001) / 10.0f, float(1000 - i % 997) / 10.0f});
    return samples;
}

// SP holds each level for its number of samples; PV moves to it at 5 %/s up
// and 4 %/s down, from the first level.
std::vector<RecordSample> stepSamples(const std::vector<std::pair<float, int>> &levels)
{
    std::vector<RecordSample> samples;
    // levels must hold at least one entry, since front() is read to seed PV.
    float pv = levels.front().first;
    for (const auto &[sp, count] : levels)
        for (int i = 0; i < count; ++i) {
            // Each sample stores PV before it moves, so a step's first sample still shows the old
            // PV. At ten samples a second, 0.5 and 0.4 per sample are the 5 %/s and 4 %/s rates.
            samples.push_back({sp, pv});
            // PV is clamped at the new level, so it lands on it exactly and then stays there.
            pv = sp > pv ? std::min(sp, pv + 0.5f) : std::max(sp, pv - 0.4f);
        }
    return samples;
}

// Keeps the lines whose colour is not the grid grey, which are the SP and PV traces.
std::vector<DrawItem> curves(const PictureBox &pic)
{
    std::vector<DrawItem> out;
    for (const DrawItem &item : pic.drawing().items())
        if (item.kind == DrawItem::Kind::Line && item.color != Rgb{64, 64, 64})
            out.push_back(item);
    return out;
}

// Time-axis labels are the only texts drawn at y 11000. Percent labels and the "%" and "Time"
// captions sit at other heights.
QStringList timeLabels(const PictureBox &pic)
{
    QStringList out;
    for (const DrawItem &item : pic.drawing().items())
        if (item.kind == DrawItem::Kind::Text && item.from.y() == 11000)
            out << item.text;
    return out;
}

// Compares item by item and in order, so the same items drawn in a different order count as a
// different drawing.
bool sameDrawing(const DisplayList &a, const DisplayList &b)
{
    if (a.items().size() != b.items().size())
        return false;
    for (size_t i = 0; i < a.items().size(); ++i) {
        const DrawItem &x = a.items()[i];
        const DrawItem &y = b.items()[i];
        if (x.kind != y.kind || x.from != y.from || x.to != y.to || x.color != y.color || x.text != y.text)
            return false;
    }
    return true;
}

} // namespace

// Each test function gets a fresh modMain. The window is built on the first open() of a test and
// reused by later calls, so those calls check what a reload resets.
class tst_ReportView : public QObject
{
    Q_OBJECT

    std::unique_ptr<modMain> data;
    // Declared before window, so window, which is built with it, is destroyed first.
    ScriptedDialogs dialogs;
    std::unique_ptr<frmHistory> window;

    // Fills the shared report buffer and count the same way the window's record is set.
    // reportSamples() then sees the data the window was given, and the expected charts can be
    // drawn independently.
    frmHistory &open(const std::vector<RecordSample> &samples)
    {
        // ReportBuffer must be at least samples.size() long. Full-buffer tests copy 75001 samples.
        std::copy(samples.begin(), samples.end(), data->ReportBuffer.begin());
        data->ReportCount = int32_t(samples.size());
        if (!window)
            window = std::make_unique<frmHistory>(dialogs);
        window->setRecord(samples, data->SerialNo);
        window->Form_Load();
        window->show();
        return *window;
    }
    // Only the first ReportCount entries, so data left over from an earlier, longer open() is not
    // read.
    std::span<const RecordSample> reportSamples() const
    {
        return {data->ReportBuffer.data(), size_t(data->ReportCount)};
    }

private slots:
    void init() { data = std::make_unique<modMain>(); }
    // The window goes before data.
    void cleanup()
    {
        window.reset();
        data.reset();
    }

    // Up to the chart's 10,000 samples nothing moves: no scroll bar, and the
    // chart is the one drawn from the start.
    void showsNoScrollBarForAFileThatFits_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("empty") << 0;
        QTest::newRow("50") << 50;
        // Exactly the chart's width, the largest count that still needs no scrolling.
        QTest::newRow("10000") << 10000;
    }
    void showsNoScrollBarForAFileThatFits()
    {
        QFETCH(int, n);
        frmHistory &w = open(distinctSamples(n));
        QVERIFY(HistoryFixture::ui(w).hsbChart->isHidden());
        QCOMPARE(HistoryFixture::ui(w).hsbChart->maximum(), 0);
        QCOMPARE(w.firstSample(), 0);
        DisplayList expected;
        // Called without a first sample, so this is the chart as drawn from sample 0.
        report::drawReportChart(expected, reportSamples(), report::reportScale(n));
        QVERIFY(sameDrawing(HistoryFixture::ui(w).pic->drawing(), expected));
    }

    void scrollsThroughALongerFile_data()
    {
        QTest::addColumn<int>("n");
        // The smallest count that scrolls; its range is 0..1.
        QTest::newRow("10001") << 10001;
        QTest::newRow("20000") << 20000;
        // A full buffer: the range runs to 75001 − 10000 = 65001.
        QTest::newRow("full buffer") << 75001;
    }
    void scrollsThroughALongerFile()
    {
        QFETCH(int, n);
        frmHistory &w = open(distinctSamples(n));
        QVERIFY(HistoryFixture::ui(w).hsbChart->isVisible());
        QCOMPARE(HistoryFixture::ui(w).hsbChart->minimum(), 0);
        // The scroll value is the first sample shown. For 20000 samples it runs 0..10000.
        QCOMPARE(HistoryFixture::ui(w).hsbChart->maximum(), n - 10000);
        QCOMPARE(HistoryFixture::ui(w).hsbChart->pageStep(), 10000);
        QCOMPARE(HistoryFixture::ui(w).hsbChart->value(), 0);

        // At its start the chart is exactly the one of the first 10,000 samples.
        DisplayList expected;
        report::drawReportChart(expected, reportSamples(), report::reportScale(n));
        QVERIFY(sameDrawing(HistoryFixture::ui(w).pic->drawing(), expected));

        // From the keyboard: the chart's width a page, or to either end.
        QVERIFY(HistoryFixture::ui(w).hsbChart->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(HistoryFixture::ui(w).hsbChart, Qt::Key_PageDown);
        // One page is 10000 samples, clamped at the maximum. For 10001 samples PageDown lands on
        // 1, and for 20000 and 75001 it lands on 10000.
        QCOMPARE(w.firstSample(), std::min(10000, n - 10000));
        QTest::keyClick(HistoryFixture::ui(w).hsbChart, Qt::Key_PageUp);
        QCOMPARE(w.firstSample(), 0);
        QTest::keyClick(HistoryFixture::ui(w).hsbChart, Qt::Key_End);
        QCOMPARE(w.firstSample(), n - 10000);
        QTest::keyClick(HistoryFixture::ui(w).hsbChart, Qt::Key_Home);
        QCOMPARE(w.firstSample(), 0);

        HistoryFixture::ui(w).hsbChart->setValue(HistoryFixture::ui(w).hsbChart->maximum());
        QCOMPARE(w.firstSample(), n - 10000);
        // Scrolling back to 0 must rebuild an identical display list, so the drawing depends only
        // on the first sample.
        QVERIFY(!sameDrawing(HistoryFixture::ui(w).pic->drawing(), expected));
        HistoryFixture::ui(w).hsbChart->setValue(0);
        QVERIFY(sameDrawing(HistoryFixture::ui(w).pic->drawing(), expected));
    }

    void reachesTheLastSampleOfAFullFile()
    {
        const std::vector<RecordSample> samples = distinctSamples(75001);
        frmHistory &w = open(samples);
        HistoryFixture::ui(w).hsbChart->triggerAction(QAbstractSlider::SliderToMaximum);
        // 75001 − 10000: the window then ends on the last sample, 75000.
        QCOMPARE(w.firstSample(), 65001);
        // Sample 65001 at a tenth of a second each is 6500.1 s, and the last label is 10000
        // samples later.
        QCOMPARE(timeLabels(*HistoryFixture::ui(w).pic).first(), QStringLiteral(" 6500.1"));
        QCOMPARE(timeLabels(*HistoryFixture::ui(w).pic).last(), QStringLiteral(" 7500.1"));
        const std::vector<DrawItem> drawn = curves(*HistoryFixture::ui(w).pic);
        // With k 1 the 9999 segments end at x 1000 + 9999 = 10999, and y is 11000 minus 100 per
        // percent.
        QCOMPARE(drawn.back().to, QPointF(10999, 11000 - 100 * double(samples[75000].pv)));

        const RecordSample &last = samples[75000];
        // x 10999 is offset 9999, plus 65001 gives sample 75000 (7500.0 s). y 6000 gives (11000 −
        // 6000)/100 = 50.0 %.
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 10999, 6000);
        QCOMPARE(HistoryFixture::ui(w).lblPos->text(), QStringLiteral("7500.0, 50.0"));
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(), report::valueText(last));
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(),
                 QStringLiteral("SP=92.6, PV=77.5")); // 75000 % 1001 = 926, 75000 % 997 = 225
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::RightButton, 10999, 6000);
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(), report::sampleText(last));
        // The point count is the whole file's, not the 10000 in view.
        QCOMPARE(HistoryFixture::ui(w).lblPoints->text(), QStringLiteral("75001"));
    }

    void readsRealTimesInTheMovedChart()
    {
        const std::vector<RecordSample> samples = distinctSamples(20000);
        frmHistory &w = open(samples);
        HistoryFixture::ui(w).hsbChart->setValue(1234);
        // The first label follows the scroll: sample 1234 is 123.4 s.
        QCOMPARE(timeLabels(*HistoryFixture::ui(w).pic).first(), QStringLiteral(" 123.4"));
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 1500, 6000); // sample 1234 + 500
        QCOMPARE(HistoryFixture::ui(w).lblPos->text(), QStringLiteral("173.4, 50.0"));
        QCOMPARE(HistoryFixture::ui(w).lblVal->text(), report::valueText(samples[1734]));
        // A left click fills the same sample readout a right click does.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 1500, 6000);
        QCOMPARE(HistoryFixture::ui(w).lblSample->text(), report::sampleText(samples[1734]));
    }

    // The two points may lie in different parts of the file: the time between
    // them is still the time between the samples clicked.
    void measuresAcrossAScroll()
    {
        frmHistory &w = open(distinctSamples(20000));
        // x 2000 is offset 1000, which is sample 1000 with the chart at 0.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 2000, 3000); // 100.0 s
        QCOMPARE(HistoryFixture::ui(w).Line1->start(), QPointF(2000, 3000));
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 2500, 3000);

        // The first point is kept as a file sample, so scrolling 5000 further moves its line start
        // 5000 to the left.
        HistoryFixture::ui(w).hsbChart->setValue(5000);
        QCOMPARE(HistoryFixture::ui(w).Line1->start(),
                 QPointF(-3000, 3000)); // it stays on its sample, left of the chart
        emit HistoryFixture::ui(w).pic->mouseMove(Qt::NoButton, 3000, 9000);
        QCOMPARE(HistoryFixture::ui(w).Line1->end(), QPointF(3000, 9000));
        // Samples 1000 and 7000 are 6000 apart, which at a tenth of a second each is 600 s.
        emit HistoryFixture::ui(w).pic->mouseDown(Qt::LeftButton, 3000, 9000); // 500.0 + 200.0 s
        // The up button writes lblTravel[0] and the down button writes lblTravel[1].
        HistoryFixture::ui(w).cmdTravelUp->click();
        QCOMPARE(HistoryFixture::ui(w).lblTravel[0]->text(), QStringLiteral("Travel Time (0% to 100%) : 600.0s"));

        // Both ends move by the 1000-sample change: −3000 + 1000 and 3000 + 1000.
        HistoryFixture::ui(w).hsbChart->setValue(4000);
        QCOMPARE(HistoryFixture::ui(w).Line1->start(), QPointF(-2000, 3000));
        QCOMPARE(HistoryFixture::ui(w).Line1->end(), QPointF(4000, 9000));
        HistoryFixture::ui(w).cmdTravelDown->click();
        QCOMPARE(HistoryFixture::ui(w).lblTravel[1]->text(), QStringLiteral("Travel Time (100% to 0%) : 600.0s"));
    }

    void aNewFileStartsAtItsStart()
    {
        frmHistory &w = open(distinctSamples(30000));
        // 20000 is past the new file's maximum of 5000, so the old position cannot carry over.
        HistoryFixture::ui(w).hsbChart->setValue(20000);
        open(distinctSamples(15000));
        QCOMPARE(HistoryFixture::ui(w).hsbChart->value(), 0);
        QCOMPARE(HistoryFixture::ui(w).hsbChart->maximum(), 5000);
        QCOMPARE(w.firstSample(), 0);
        QCOMPARE(timeLabels(*HistoryFixture::ui(w).pic).first(), QStringLiteral(" 0"));
    }

    void listsTheSteps()
    {
        // 0 -> 100 -> 0 -> 100, then a step to 50 cut short after 3 s.
        frmHistory &w = open(stepSamples({{0, 300}, {100, 400}, {0, 400}, {100, 400}, {50, 30}}));
        const StepTableModel &table = w.stepTable();
        QCOMPARE(HistoryFixture::ui(w).grdSteps->model(), &table);
        // Starts are the step's first sample over ten: 300 → 30.0, 700 → 70.0, 1100 → 110.0, 1500
        // → 150.0.
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.columnCount(), 11);
        QStringList headers;
        for (int c = 0; c < table.columnCount(); ++c)
            headers << table.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 QStringList({"Step", "Start (s)", "From (%)", "To (%)", "Dead time (s)", "T63 (s)", "T86 (s)",
                              "Settling (s)", "Overshoot (%)", "Final error (%)", "Full stroke"}));

        const auto row = [&](int r) {
            QStringList cells;
            for (int c = 0; c < table.columnCount(); ++c)
                cells << table.data(table.index(r, c)).toString();
            return cells;
        };
        // 5 %/s up from the step's first sample on: 1.0 passed after 0.3 s,
        // 63.2 % at 12.64 s, 86.5 % at 17.3 s, within 2 % of 100 from 19.6 s,
        // 10 % to 90 % in 16 s. 4 %/s down.
        QCOMPARE(row(0),
                 QStringList(
                     {"1", "30.0", "0.0", "100.0", "0.3", "12.6", "17.3", "19.6", "0.0", "0.0", "travel up, 20.0 s"}));
        QCOMPARE(row(1),
                 QStringList({"2", "70.0", "100.0", "0.0", "0.3", "15.8", "21.6", "24.5", "0.0", "0.0",
                              "travel down, 25.0 s"}));
        // Only the identifying cells of the third step are checked; its timings match the first
        // step's.
        QCOMPARE(row(2).mid(0, 4), QStringList({"3", "110.0", "0.0", "100.0"}));
        // Cut short at PV 88.4: PVf 90.2 (88.4 .. 92.0), 63.2 % of -9.8 at
        // 1.55 s; it never covers 86.5 % of the step and is no full stroke.
        QCOMPARE(row(3),
                 QStringList({"4", "150.0", "100.0", "50.0", "0.2", "1.5", "not reached", "not reached", "not reached",
                              "40.2", ""}));
    }

    // A screen reader finds a table, reads each cell's text and the column
    // it stands in.
    void readsOutCellByCell()
    {
        // Three levels give two steps. Row 1 is the 100 → 0 step.
        frmHistory &w = open(stepSamples({{0, 300}, {100, 400}, {0, 400}}));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(HistoryFixture::ui(w).grdSteps);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Steps"));
        QAccessibleTableInterface *cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->columnCount(), 11);
        for (int c = 0; c < cells->columnCount(); ++c) {
            QAccessibleInterface *cell = cells->cellAt(1, c);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            // Each accessible cell must read exactly the model's text for that cell.
            QCOMPARE(cell->text(QAccessible::Name), w.stepTable().text(1, StepTableModel::Column(c)));
            const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            const QString header = headers.first()->text(QAccessible::Name);
            // Header cells are made for the asker, who lets them go.
            for (QAccessibleInterface *made : headers)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
            QCOMPARE(header, StepTableModel::caption(StepTableModel::Column(c)));
        }
        // Same 100 → 0 full stroke as in the model test: 250 samples at 0.4 each.
        QCOMPARE(cells->cellAt(1, StepTableModel::FullStroke)->text(QAccessible::Name),
                 QStringLiteral("travel down, 25.0 s"));
    }

    void bringsAChosenStepIntoView()
    {
        // Steps at 123.4 s, 2523.4 s and 7023.4 s of a full buffer.
        frmHistory &w = open(stepSamples({{0, 1234}, {100, 24000}, {0, 45000}, {100, 4767}}));
        QCOMPARE(w.stepTable().rowCount(), 3);
        // The step marker stays hidden until a row is chosen.
        QVERIFY(!HistoryFixture::ui(w).LineStep->isVisible());

        // The step about a tenth into the chart, which starts on a whole ten seconds.
        HistoryFixture::ui(w).grdSteps->selectRow(1);
        // 25234 − 1000 is 24234, taken down to a multiple of 100 samples (10 s), which gives
        // 24200.
        QCOMPARE(HistoryFixture::ui(w).hsbChart->value(), 24200);
        QCOMPARE(w.firstSample(), 24200);
        QCOMPARE(timeLabels(*HistoryFixture::ui(w).pic).first(), QStringLiteral(" 2420"));
        QVERIFY(HistoryFixture::ui(w).LineStep->isVisible());
        // The marker x is 1000 + (25234 − 24200) = 2034, and it spans the plot's full height, from
        // 1000 to 11000.
        QCOMPARE(HistoryFixture::ui(w).LineStep->start(), QPointF(2034, 1000));
        QCOMPARE(HistoryFixture::ui(w).LineStep->end(), QPointF(2034, 11000));

        HistoryFixture::ui(w).grdSteps->selectRow(2);
        // 70234 − 1000 taken down to 69200 would pass the maximum, so the window stops at 65001.
        // The marker then sits at 6233.
        QCOMPARE(w.firstSample(), 65001); // as far as the file goes
        QCOMPARE(HistoryFixture::ui(w).LineStep->start().x(), 1000.0 + 70234 - 65001);

        HistoryFixture::ui(w).grdSteps->selectRow(0);
        // 1234 − 1000 = 234, down to 200. The marker is again 1034 samples in, at x 2034.
        QCOMPARE(w.firstSample(), 200);
        QCOMPARE(HistoryFixture::ui(w).LineStep->start().x(), 2034.0);

        // Moved away from it, the marker goes with the step.
        HistoryFixture::ui(w).hsbChart->setValue(30000);
        // Step 1234 lies outside samples 30000..39999, so the marker hides.
        QVERIFY(!HistoryFixture::ui(w).LineStep->isVisible());
        HistoryFixture::ui(w).hsbChart->setValue(500);
        QVERIFY(HistoryFixture::ui(w).LineStep->isVisible());
        // 1000 + 1234 − 500.
        QCOMPARE(HistoryFixture::ui(w).LineStep->start().x(), 1734.0);
    }

    void marksAChosenStepInAShortFile()
    {
        // 1100 samples fit the chart, so nothing scrolls. The marker is placed by scale alone.
        frmHistory &w = open(stepSamples({{0, 300}, {100, 400}, {0, 400}})); // k = 1
        HistoryFixture::ui(w).grdSteps->selectRow(1);
        QCOMPARE(w.firstSample(), 0);
        QVERIFY(HistoryFixture::ui(w).hsbChart->isHidden());
        QVERIFY(HistoryFixture::ui(w).LineStep->isVisible());
        // The step is at sample 700, and each sample is k units wide.
        QCOMPARE(HistoryFixture::ui(w).LineStep->start().x(), 1000.0 + 700 * w.scale().k);
    }

    void aNewFileShowsItsOwnSteps()
    {
        frmHistory &w = open(stepSamples({{0, 300}, {100, 400}, {0, 400}}));
        HistoryFixture::ui(w).grdSteps->selectRow(1);
        // Reloading drops the old selection and marker rather than pointing them at the new file's
        // rows.
        open(stepSamples({{20, 300}, {60, 400}}));
        QCOMPARE(w.stepTable().rowCount(), 1);
        QCOMPARE(w.stepTable().text(0, StepTableModel::To), QStringLiteral("60.0"));
        QVERIFY(!HistoryFixture::ui(w).LineStep->isVisible());
        QVERIFY(!HistoryFixture::ui(w).grdSteps->selectionModel()->hasSelection());

        // An empty file must leave an empty table.
        open({});
        QCOMPARE(w.stepTable().rowCount(), 0);
    }
};

QTEST_MAIN(tst_ReportView)
#include "tst_report_view.moc"
