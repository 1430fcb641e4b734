// The journal of a running recording: every second the new samples go to a
// file in the user's state folder, so that a crash or a power cut loses at
// most the last second. Saving or discarding the recording removes it; a
// journal left behind by a run that ended while recording is offered at the
// next start. It is the one file Velmora writes on its own.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Timer.h"

#include <QDir>

namespace {

const QString RecordingTitle = QStringLiteral("Recording");

} // namespace

void frmMain::StartJournal()
{
    recorder.JournalledCount = 0;
    if (m_journalFolder.isEmpty())
        return;
    QString reason;
    if (!recorder.Journal.create(m_journalFolder, {recorder.RecordingSerialNo, recorder.RecordingStarted}, &reason)) {
        cdia.messageBox(QStringLiteral("This recording is kept in memory only: its journal cannot be written.\n%1\n"
                                       "Should Velmora end before the recording is saved, it is lost.")
                            .arg(reason),
                        RecordingTitle, MessageIcon::Exclamation);
        return;
    }
    ui.timers.tmrJournal->setEnabled(true);
}

void frmMain::tmrJournal_Timer()
{
    WriteJournal();
}

void frmMain::WriteJournal()
{
    if (!recorder.Journal.isOpen() || recorder.JournalledCount >= data.RecordCount)
        return;
    const std::span<const RecordSample> pending(data.RecordBuffer.data() + recorder.JournalledCount,
                                                size_t(data.RecordCount - recorder.JournalledCount));
    QString reason;
    if (!recorder.Journal.append(pending, &reason)) {
        ui.timers.tmrJournal->setEnabled(false);
        cdia.messageBox(QStringLiteral("The journal of this recording cannot be written any more: the samples from "
                                       "here on are kept in memory only.\n%1")
                            .arg(reason),
                        RecordingTitle, MessageIcon::Exclamation);
        return;
    }
    recorder.JournalledCount = data.RecordCount;
}

void frmMain::DropJournal()
{
    ui.timers.tmrJournal->setEnabled(false);
    recorder.Journal.remove();
    recorder.JournalledCount = 0;
}

void frmMain::OfferJournalsLeftBehind()
{
    if (m_journalFolder.isEmpty())
        return;
    for (const std::unique_ptr<journal::LeftJournal> &left : journal::leftBehind(m_journalFolder))
        OfferJournal(*left);
}

void frmMain::OfferJournal(journal::LeftJournal &left)
{
    QString reason;
    const std::optional<journal::Contents> contents = left.read(&reason);
    if (!contents) {
        // Kept unless the engineer says otherwise: it may still be worth a look.
        if (cdia.askToDiscard(QStringLiteral("A recording journal left by an earlier run cannot be read, so its "
                                             "samples cannot be saved.\n%1\n%2\nDiscard deletes it; Cancel leaves "
                                             "it where it is.")
                                  .arg(QDir::toNativeSeparators(left.path()), reason),
                              RecordingTitle))
            left.remove();
        return;
    }
    const journal::Header &header = contents->header;
    const std::vector<RecordSample> &samples = contents->samples;
    if (samples.empty()) {
        left.remove(); // nothing in it to save
        return;
    }
    const QString source = header.serialNo.isEmpty()
        ? QStringLiteral("no identified controller")
        : QStringLiteral("the controller with serial number %1").arg(header.serialNo);
    const QString question =
        QStringLiteral("Velmora ended while recording. The recording from %1, started %2, was not saved: "
                       "%3 samples (%4 s).\nSave it as a record file? Discard deletes it; Cancel keeps it for "
                       "the next start.")
            .arg(source, header.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .arg(samples.size())
            .arg(num::fixed1(double(samples.size()) * SampleClock::PeriodMs / 1000.0));
    switch (cdia.askToSave(question, RecordingTitle)) {
    case SaveChoice::Save:
        if (SaveRecordFile(samples, filename::proposedStem(header.serialNo, header.started) + QStringLiteral(".rec")))
            left.remove();
        return;
    case SaveChoice::Discard:
        left.remove();
        return;
    case SaveChoice::Cancel:
        return;
    }
}
