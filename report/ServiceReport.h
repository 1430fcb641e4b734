#pragma once
// The service report: painted from visit records alone, with no window
// involved. The same painting goes to a PDF file (PDF/A-1b, fonts embedded,
// text searchable) and to the print preview.
#include "report/VisitRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QPageSize>
#include <vector>

class QPagedPaintDevice;

namespace servicereport {

struct Content
{
    // The visits to report, each from its own first page; none at all still
    // gives a report that says so.
    std::vector<const visit::VisitRecord *> records;
    visit::ReportDetails details;
    QDateTime printed;
};

// Letter where the locale measures in US units, A4 everywhere else.
QPageSize pageSizeFor(const QLocale &locale);

// The margins every page keeps, in millimetres.
constexpr double MarginMm = 18;

// Paints the whole report on `device`, page by page; returns the page count.
int paint(QPagedPaintDevice &device, const Content &content);

// The report as a PDF/A-1b document.
QByteArray pdf(const Content &content, const QPageSize &pageSize);

} // namespace servicereport
