// The valve-test window's controls: the test and its settings with the plan
// on the left, the live chart, progress and results on the right.
#include "diagnostics/frmValveTest.h"

#include "display/TrendChart.h"
#include "platform/PictureBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Creates every control with the window or one of its group boxes as parent, so Qt deletes them
// with the window, and stores each in the public member of the same name for the handlers to use.
void frmValveTest::buildLayout()
{
    auto *FrameTest = new QGroupBox(QStringLiteral("Test"), this);
    auto *testLayout = new QVBoxLayout(FrameTest);
    // The names are indexed by the loop over optTest, so there must be at least optTest.size() of
    // them, in the order of valvetest::Kind.
    const char *names[] = {"Step response", "Full stroke", "Dead band", "Custom"};
    for (size_t i = 0; i < optTest.size(); ++i) {
        optTest[i] = new QRadioButton(QString::fromLatin1(names[i]), FrameTest);
        testLayout->addWidget(optTest[i]);
    }

    auto *FrameSettings = new QGroupBox(QStringLiteral("Settings"), this);
    auto *form = new QFormLayout(FrameSettings);
    // The starting texts are what the settings hold until the engineer edits them: operating point
    // 50 %, ten steps of alternating sign from 0.5 to 10 %, and holds of 3 to 20 s.
    txtOperatingPoint = new QLineEdit(QStringLiteral("50.0"), FrameSettings);
    txtStepSizes = new QLineEdit(QStringLiteral("+0.5 -0.5 +1 -1 +2 -2 +5 -5 +10 -10"), FrameSettings);
    txtMinHold = new QLineEdit(QStringLiteral("3"), FrameSettings);
    txtMaxHold = new QLineEdit(QStringLiteral("20"), FrameSettings);
    txtCustom = new QPlainTextEdit(FrameSettings);
    // The placeholder shows the custom format, one setpoint percentage and hold time in seconds on
    // each line, and disappears as soon as the box holds text.
    txtCustom->setPlaceholderText(QStringLiteral("setpoint %  hold s, one pair a line\n20 10\n30 15"));
    txtCustom->setMaximumHeight(80);
    cmdLoadCustom = new QPushButton(QStringLiteral("Load..."), FrameSettings);
    form->addRow(QStringLiteral("Operating point (%):"), txtOperatingPoint);
    form->addRow(QStringLiteral("Step sizes (%):"), txtStepSizes);
    form->addRow(QStringLiteral("Shortest hold (s):"), txtMinHold);
    form->addRow(QStringLiteral("Longest hold (s):"), txtMaxHold);
    form->addRow(QStringLiteral("Custom pairs:"), txtCustom);
    form->addRow(QString(), cmdLoadCustom);
    auto *lblSettled =
        new QLabel(QStringLiteral("Settled: PV moved less than 0.2 % over the last 2 s."), FrameSettings);
    lblSettled->setWordWrap(true);
    form->addRow(lblSettled);

    auto *FramePlan = new QGroupBox(QStringLiteral("Setpoints"), this);
    auto *planLayout = new QVBoxLayout(FramePlan);
    txtPlan = new QPlainTextEdit(FramePlan);
    txtPlan->setReadOnly(true);
    txtPlan->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblDuration = new QLabel(FramePlan);
    planLayout->addWidget(txtPlan);
    planLayout->addWidget(lblDuration);

    cmdStart = new QPushButton(QStringLiteral("Start"), this);
    cmdAbort = new QPushButton(QStringLiteral("Abort"), this);
    // Push buttons in a QDialog are auto-default, so Enter pressed in a settings box would
    // otherwise press Start or Abort; turning it off keeps the valve from moving on a stray Enter.
    cmdStart->setAutoDefault(false);
    cmdAbort->setAutoDefault(false);
    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(cmdStart);
    runButtons->addWidget(cmdAbort);

    auto *left = new QVBoxLayout;
    left->addWidget(FrameTest);
    left->addWidget(FrameSettings);
    // Stretch 1 gives the setpoint list all the spare height of the left column; the other groups
    // keep their natural height.
    left->addWidget(FramePlan, 1);
    left->addLayout(runButtons);

    // The picture uses the chart's 12000 x 12000 user coordinates, so display lists built by the
    // TrendChart code land on it unscaled by the caller.
    picChart = new PictureBox(Qt::black, this);
    picChart->setScale(chart::ScaleWidth, chart::ScaleHeight);
    picChart->setMinimumSize(480, 300);
    prgProgress = new QProgressBar(this);
    prgProgress->setTextVisible(true);
    // A range of 0..1 at 0 shows an empty bar with the text; a 0..0 range would make QProgressBar
    // show a busy indicator instead.
    prgProgress->setRange(0, 1);
    prgProgress->setValue(0);
    prgProgress->setFormat(QStringLiteral("Not started"));
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);

    // Ten columns, matching the ten header labels given next; a new column needs both the count
    // and a label.
    tblResults = new QTableWidget(0, 10, this);
    tblResults->setHorizontalHeaderLabels(
        {QStringLiteral("Step"), QStringLiteral("From %"), QStringLiteral("To %"), QStringLiteral("Moved"),
         QStringLiteral("Dead time s"), QStringLiteral("T63 s"), QStringLiteral("T86 s"), QStringLiteral("Settling s"),
         QStringLiteral("Overshoot %"), QStringLiteral("Final error %")});
    tblResults->verticalHeader()->setVisible(false);
    // Rows are one line of text plus 6 pixels high, since the vertical header that would number
    // them is hidden.
    tblResults->verticalHeader()->setDefaultSectionSize(tblResults->fontMetrics().height() + 6);
    tblResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblResults->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lblFigures = new QLabel(this);
    cmdSave = new QPushButton(QStringLiteral("Save Results..."), this);
    cmdOpenReport = new QPushButton(QStringLiteral("Open in Report"), this);
    cmdSave->setAutoDefault(false);
    cmdOpenReport->setAutoDefault(false);
    auto *resultButtons = new QHBoxLayout;
    resultButtons->addWidget(lblFigures, 1);
    resultButtons->addWidget(cmdSave);
    resultButtons->addWidget(cmdOpenReport);

    auto *right = new QVBoxLayout;
    // The chart and the results table share the spare height 3 to 2; progress, status and buttons
    // keep their natural height.
    right->addWidget(picChart, 3);
    right->addWidget(prgProgress);
    right->addWidget(lblStatus);
    right->addWidget(tblResults, 2);
    right->addLayout(resultButtons);

    auto *main = new QHBoxLayout(this);
    // The left column stays at its size hint; all extra width goes to the chart side.
    main->addLayout(left, 0);
    main->addLayout(right, 1);
    resize(1100, 760);
}
