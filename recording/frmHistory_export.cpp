// "Export...": the samples or the step table as CSV, or the chart as PNG. The
// dialog proposes the record's own name: "S123_2026-12-13_1015.csv" for
// "S123_2026-12-13_1015.rec".
#include "recording/frmHistory.h"

#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/PictureBox.h"
#include "recording/ReportExport.h"
#include "recording/StepTableModel.h"

#include <QDir>

void frmHistory::exportFile(const QString &ending, const std::function<QString(const QString &)> &save)
{
    // The dialogs show over this window while it asks.
    QWidget *const previousOwner = cdia.owner();
    cdia.setOwner(this);
    const QString stem = m_fileName.isEmpty() ? filename::proposedStem(m_serialNo, QDateTime::currentDateTime())
                                              : filename::stemOf(m_fileName);
    const std::optional<QString> name = cdia.saveFileName(stem + ending);
    if (name) {
        const QString reason = save(*name);
        if (!reason.isEmpty())
            cdia.messageBox(QStringLiteral("Could not save %1:\n%2").arg(QDir::toNativeSeparators(*name), reason),
                            QStringLiteral("Export"), MessageIcon::Exclamation);
    }
    cdia.setOwner(previousOwner);
}

void frmHistory::mnuExportSamples_Click()
{
    exportFile(QStringLiteral(".csv"), [this](const QString &path) {
        return reportexport::saveBytes(path, reportexport::samplesCsv(samples()));
    });
}

void frmHistory::mnuExportSteps_Click()
{
    // "_steps" keeps the step table from taking the samples' name.
    exportFile(QStringLiteral("_steps.csv"), [this](const QString &path) {
        return reportexport::saveBytes(path, reportexport::stepsCsv(m_steps->steps()));
    });
}

void frmHistory::mnuExportChart_Click()
{
    exportFile(QStringLiteral(".png"),
               [this](const QString &path) { return reportexport::savePng(path, ui.pic->grab().toImage()); });
}
