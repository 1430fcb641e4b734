#pragma once
// The program-wide data, made once in main() and handed to the windows, so
// that every test starts from a fresh state.
#include "params/ParameterSet.h"
#include "recording/RecordBuffer.h"
#include "report/VisitLog.h"

#include <QString>
#include <optional>

struct modMain
{
    // The controller's parameter block and the upload built from it.
    ::ParameterSet ParameterSet;
    QString PendingUpload;
    bool UploadRequested = false;
    // The block of the first successful read of this run from the controller
    // with serial number AsFoundSerialNo: its parameters as found.
    std::optional<::ParameterSet> AsFoundParameters;
    QString AsFoundSerialNo;

    // Samples being recorded, and those of the record file read last.
    SampleBuffer RecordBuffer = makeSampleBuffer();
    int32_t RecordCount = 0;
    SampleBuffer ReportBuffer = makeSampleBuffer();
    int32_t ReportCount = 0;

    // Identity of the connected controller; empty until identified.
    QString ModelNo;
    QString SerialNo;
    QString VersionNo;

    // What this run's service visits did, for the service report.
    visit::VisitLog Visits;
};
