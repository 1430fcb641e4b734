#pragma once
// The valve-test window: the engineer chooses a test and its settings, sees
// its setpoints and how long it may take, starts it, watches SP and PV, and
// gets a table of results to save or open in the report. The plan, the
// running and the figures are the cores beside this file; the window shows
// them. It reaches the controller only through its host, the main window.
#include "diagnostics/TestRunner.h"
#include "diagnostics/ValveTestHost.h"
#include "diagnostics/ValveTestResult.h"

#include <QDialog>
#include <QTemporaryFile>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Dialogs;
class PictureBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmValveTest : public QDialog
{
    Q_OBJECT
public:
    // `confirm` asks before the valve moves (OK: true); the program asks in
    // a message box with OK and Cancel.
    using Confirm = std::function<bool(const QString &text, const QString &title)>;

    frmValveTest(valvetest::Host &host, Dialogs &cdia, Confirm confirm, QWidget *owner);
    ~frmValveTest() override;

    void optTest_Click(int index);
    void cmdLoadCustom_Click();
    void cmdStart_Click();
    void cmdAbort_Click();
    void cmdSave_Click();
    void cmdOpenReport_Click();
    // The 100 ms sample tick of the main window.
    void tmrSample_Timer();
    // The link went down: the test ends without a word to the controller.
    void linkLost();
    // A command written without a wait was answered "FAIL".
    void commandRefused(const QByteArray &line);

    // Tests answer the question themselves.
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    bool running() const { return m_runner && !m_ended; }
    const valvetest::Result &result() const { return m_result; }
    // The plan as the settings stand; nothing (with the reason) when they do not make one.
    std::optional<valvetest::Plan> plan(QString *refusal = nullptr) const;

    // The four tests, in the order of valvetest::Kind.
    std::array<QRadioButton *, 4> optTest{};
    QLineEdit *txtOperatingPoint = nullptr;
    QLineEdit *txtStepSizes = nullptr;
    QPlainTextEdit *txtCustom = nullptr;
    QPushButton *cmdLoadCustom = nullptr;
    QLineEdit *txtMinHold = nullptr;
    QLineEdit *txtMaxHold = nullptr;
    QPlainTextEdit *txtPlan = nullptr;
    QLabel *lblDuration = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QProgressBar *prgProgress = nullptr;
    QLabel *lblStatus = nullptr;
    PictureBox *picChart = nullptr;
    QTableWidget *tblResults = nullptr;
    QLabel *lblFigures = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdOpenReport = nullptr;

signals:
    // A test ended, finished or aborted, with what it found.
    void testEnded(const valvetest::Result &result);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    valvetest::Kind kind() const;
    void showPlan();
    void setRunning(bool running);
    void end(bool aborted, const QString &reason);
    bool endPendingStart();
    void showProgress();
    void drawChart();
    void showResults();

    valvetest::Host &m_host;
    Dialogs &m_cdia;
    Confirm m_confirm;
    std::unique_ptr<valvetest::Runner> m_runner;
    bool m_ended = true;
    bool m_starting = false;      // in the waits of a start
    bool m_remoteEntered = false; // "%C0" and "%R1" were sent
    bool m_inWait = false;        // waiting for the answer to "%C1"
    bool m_closing = false;
    bool m_closeWhenDone = false;
    std::optional<std::pair<bool, QString>> m_pendingEnd;
    qint64 m_nextSampleMs = 0;
    valvetest::Result m_result;
    // The samples written for "Open in Report" before the results are saved.
    std::unique_ptr<QTemporaryFile> m_reportFile;
    QString m_savedSamplesPath;
};
