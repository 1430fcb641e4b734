// The service report of a visit with ten valve tests: painted to a PDF and
// saved, and the print preview opened on it. Goal: each under 1 s.
#include "BenchWindow.h"
#include "SampleParameters.h"
#include "SampleValveTest.h"
#include "platform/SaveFile.h"
#include "report/ServiceReport.h"
#include "report/VisitLog.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Parameters read, one changed and written, the ten input calibrations, the
// five output points, and ten step tests of 120 s each.
const visit::VisitLog &tenTestVisit()
{
    static const visit::VisitLog log = [] {
        visit::VisitLog v;
        v.controllerIdentified({QStringLiteral("DMK0-0042"), QStringLiteral("S123"), QStringLiteral("V4.1")});
        ParameterSet block = sampleParameterSet();
        v.parametersRead(block);
        block.CoarseControlUp = 25;
        v.parametersWritten(params::BuildParameterUpload(block, false), block, visit::Answer::Ok);
        for (int i = 0; i < 10; ++i)
            v.inputCalibrated(i, i % 3 ? visit::Answer::Ok : visit::Answer::Fail);
        for (int point = 0; point < 5; ++point)
            v.outputPointStored(false, point, 50 + 1000 * point, visit::Answer::Ok);
        for (int test = 0; test < 10; ++test)
            v.addValveTest(sampleValveTest(QDateTime(QDate(2026, 12, 13), QTime(10, 0)).addSecs(300 * test)));
        v.details = {QStringLiteral("Ada Engineer"), QStringLiteral("Plant 7, FV-101"), QStringLiteral("Ten tests.")};
        return v;
    }();
    return log;
}

servicereport::Content content()
{
    const visit::VisitLog &log = tenTestVisit();
    return {{log.current()}, log.details, QDateTime::currentDateTime()};
}

QPageLayout a4()
{
    const double m = servicereport::MarginMm;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

void BM_ServiceReportPdf(benchmark::State &state)
{
    const servicereport::Content report = content();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray pdf = servicereport::pdf(report, QPageSize(QPageSize::A4));
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_ServiceReportPdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// As "Save PDF..." does it: painted, then written whole through a temporary file.
void BM_ServiceReportSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const servicereport::Content report = content();
    for (auto _ : state) {
        if (!savefile::saveWhole(path, servicereport::pdf(report, QPageSize(QPageSize::A4))).isEmpty())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ServiceReportSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// "Preview": the dialog made, every page painted for it, and shown.
void BM_ServiceReportPreview(benchmark::State &state)
{
    const servicereport::Content report = content();
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(a4());
        QPrintPreviewDialog preview(&printer);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter *target) { pages = servicereport::paint(*target, report); });
        preview.show();
        QCoreApplication::processEvents();
        preview.close();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ServiceReportPreview)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksInApplication(argc, argv);
}
