// Recording under the main chart (the record and pause buttons, the
// blinking marker and the sample counter) and the "Report" button. A
// recording never spans an outage: when the link is lost it takes no more
// samples, and STOP RC saves what it has.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Timer.h"
#include "platform/WindowPlacement.h"
#include "recording/RecordFile.h"
#include "recording/frmHistory.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

const QString RecordingTitle = QStringLiteral("Recording");
const QColor RecMarkerColour(0, 255, 0);
const QColor StoppedMarkerColour(255, 64, 64);

bool isFull(int32_t count)
{
    return count >= RecordCapacity;
}

enum class Marker { Running, Full, Lost };

// "REC" blinks while a recording grows; "FULL" or "LOST" stays lit once it cannot.
void showRecMarker(QLabel *marker, Marker state)
{
    const QString caption = state == Marker::Full ? QStringLiteral("FULL")
        : state == Marker::Lost                   ? QStringLiteral("LOST")
                                                  : caption::recordingMarker();
    if (marker->text() == caption)
        return;
    marker->setText(caption);
    marker->setToolTip(state == Marker::Lost ? QStringLiteral("The link to the controller was lost: this recording "
                                                              "takes no more samples. STOP RC saves it.")
                                             : QString());
    QPalette pal = marker->palette();
    pal.setColor(QPalette::WindowText, state == Marker::Running ? RecMarkerColour : StoppedMarkerColour);
    marker->setPalette(pal);
}

} // namespace

// Called by the sample tick while recording and not paused. A full buffer
// ignores further samples; the counter stops with it and the marker says so.
// A recording that ended with the link takes none.
void frmMain::RecordLiveSample()
{
    if (recorder.RecordingEnded)
        return;
    if (appendSample(data.RecordBuffer, data.RecordCount, {readings.Live.sp.value, readings.Live.pv.value})) {
        recorder.RecordingSaved = false;
        ui.trend.lblHistory->setText(num::zeroPadded(data.RecordCount, 5));
    }
    if (isFull(data.RecordCount)) {
        showRecMarker(ui.trend.lblRec, Marker::Full);
        ui.trend.lblRec->show();
    }
}

void frmMain::EndRecordingForLostLink()
{
    if (!recorder.Recording || recorder.RecordingEnded)
        return;
    recorder.RecordingEnded = true;
    // Whatever came since the last second goes to the journal now.
    WriteJournal();
    ui.timers.tmrJournal->setEnabled(false);
    showRecMarker(ui.trend.lblRec, Marker::Lost);
    ui.trend.lblRec->show();
}

bool frmMain::SaveRecordFile(std::span<const RecordSample> samples, const QString &proposedName)
{
    for (;;) {
        const std::optional<QString> name = cdia.saveFileName(proposedName);
        if (!name)
            return false;
        // A failed save leaves an existing file of that name as it was, and
        // the samples here until they are saved or discarded.
        QString reason;
        if (recordfile::write(*name, samples, &reason)) {
            data.Visits.recordingSaved(*name, int32_t(samples.size()));
            return true;
        }
        cdia.messageBox(
            QStringLiteral("The recording could not be saved as \"%1\".\n%2\nChoose another name or folder.")
                .arg(*name, reason),
            RecordingTitle, MessageIcon::Exclamation);
    }
}

bool frmMain::SaveRecording()
{
    const std::span<const RecordSample> samples(data.RecordBuffer.data(), size_t(data.RecordCount));
    if (!SaveRecordFile(samples,
                        filename::proposedStem(recorder.RecordingSerialNo, recorder.RecordingStarted)
                            + QStringLiteral(".rec")))
        return false;
    recorder.RecordingSaved = true;
    DropJournal();
    return true;
}

bool frmMain::SettleUnsavedRecording(const QString &question)
{
    if (recorder.RecordingSaved || data.RecordCount == 0) {
        DropJournal();
        return true;
    }
    switch (cdia.askToSave(question, RecordingTitle)) {
    case SaveChoice::Save:
        if (recorder.Recording) {
            recorder.Recording = false;
            showRecorder();
            ui.trend.lblHistory->hide();
            ui.trend.lblRec->hide();
            WriteJournal();
            ui.timers.tmrJournal->setEnabled(false);
        }
        return SaveRecording();
    case SaveChoice::Discard:
        recorder.RecordingSaved = true;
        DropJournal();
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void frmMain::showRecorder()
{
    ui.trend.cmdRecord->setText(caption::ofRecordButton(recorder.Recording));
    ui.trend.cmdPause->setText(caption::ofPauseButton(recorder.Paused));
}

void frmMain::cmdRecord_Click()
{
    if (!recorder.Recording) {
        // A new recording takes the place of the last one.
        if (!SettleUnsavedRecording(
                QStringLiteral("The last recording has not been saved. Save it before a new one starts?")))
            return;
        recorder.Recording = true;
        showRecorder();
        recorder.RecordingEnded = false;
        recorder.RecordingSerialNo = data.SerialNo;
        recorder.RecordingStarted = QDateTime::currentDateTime();
        ui.trend.lblHistory->show();
        data.RecordCount = 0;
        showRecMarker(ui.trend.lblRec, Marker::Running);
        StartJournal();
        return;
    }
    recorder.Recording = false;
    showRecorder();
    ui.trend.lblHistory->hide();
    // Samples are no longer taken while the dialog is open, and those of the
    // last second are in the journal before it opens. A cancelled dialog keeps
    // the recording; it is offered again before it would be lost.
    WriteJournal();
    ui.timers.tmrJournal->setEnabled(false);
    SaveRecording();
}

void frmMain::cmdPause_Click()
{
    recorder.Paused = !recorder.Paused;
    ui.trend.lblPause->setVisible(recorder.Paused);
    showRecorder();
}

void frmMain::tmrRecLabel_Timer()
{
    if (!recorder.Recording)
        ui.trend.lblRec->hide();
    else if (isFull(data.RecordCount) || recorder.RecordingEnded)
        ui.trend.lblRec->show();
    else
        ui.trend.lblRec->setHidden(!ui.trend.lblRec->isHidden());
}

void frmMain::cmdReport_Click()
{
    const std::optional<QString> name = cdia.openFileName();
    if (name)
        OpenReport(*name);
}

bool frmMain::OpenReport(const QString &fileName)
{
    // Read whole before anything is replaced: a refused file leaves the
    // report data and an open window as they were.
    QString reason;
    const std::optional<std::vector<RecordSample>> samples = recordfile::read(fileName, &reason);
    if (!samples) {
        cdia.messageBox(QStringLiteral("\"%1\" cannot be shown as a record.\n%2").arg(fileName, reason),
                        QStringLiteral("Report"), MessageIcon::Exclamation);
        return false;
    }
    std::copy(samples->begin(), samples->end(), data.ReportBuffer.begin());
    data.ReportCount = int32_t(samples->size());

    if (!m_history) {
        // A window of its own that belongs to the main window, so that closing
        // the main window still ends the program while a report is open.
        m_history = new frmHistory(cdia, this);
        m_history->setAttribute(Qt::WA_DeleteOnClose);
        placement::centreOn(*m_history, *this);
    }
    m_history->setWindowTitle(QStringLiteral("Report - ") + QFileInfo(fileName).fileName());
    m_history->setRecord(*samples, data.SerialNo);
    m_history->setFileName(fileName);
    m_history->Form_Load();
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
    return true;
}
