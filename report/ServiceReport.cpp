/*
 * Lays the service report out on a PageFlow and then paints it. paint fills the flow section by
 * section, one visit record after another, or gives a single no-visit page when there are none.
 * Only after that does it open a QPainter on the device, because the footer needs the final page
 * count. pdf sends the same paint to an in-memory PDF/A-1b writer, and the small helpers above
 * them turn times, optional figures and blank text into the report's fixed wording.
 */
#include "report/ServiceReport.h"

#include "Version.h"
#include "platform/Numbers.h"
#include "report/PageFlow.h"
#include "report/ParameterComparison.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace servicereport {

namespace {

// Shown in the footer and in the PDF creator, followed by the version.
const QString ToolName = QStringLiteral("Velmora");

QString stamp(const QDateTime &time)
{
    // An invalid time, such as one never set, prints as "-".
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QString orDash(const QString &text)
{
    // Blank or whitespace-only text prints as "-"; any other text is kept as given, untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

QString seconds(const std::optional<double> &v)
{
    // An empty optional reads "not reached"; a value prints with one decimal, so 2.36 becomes
    // "2.4".
    return v ? QString::number(*v, 'f', 1) : QStringLiteral("not reached");
}

QString percent(const std::optional<double> &v)
{
    return v ? QString::number(*v, 'f', 1) : QStringLiteral("-");
}

// A command as the table shows it: a parameter upload by its first word.
QString shownCommand(const QString &command)
{
    // Anything longer than twelve characters is cut to its first three and given the fixed " + 58
    // bytes" tail, so a 70-character line shows only its first three characters plus that tail;
    // shorter commands appear whole.
    return command.size() > 12 ? command.left(3) + QStringLiteral(" + 58 bytes") : command;
}

QString identityLine(const visit::VisitRecord &record)
{
    return QStringLiteral("%1, serial number %2").arg(orDash(record.identity.model), orDash(record.identity.serial));
}

// What the visit holds nothing of, said on its first page.
QStringList missing(const visit::VisitRecord &record)
{
    QStringList gaps;
    // A default-constructed Identity means no identification reply reached this record.
    if (record.identity == visit::Identity{})
        gaps << QStringLiteral(
            "The controller did not identify itself: model, serial number and firmware are unknown.");
    if (!record.asFound)
        gaps << QStringLiteral("The parameters were not read: there are no parameters as found or as left.");
    if (record.actions.empty())
        gaps << QStringLiteral("No calibration was done and nothing was written to the controller.");
    if (record.valveTests.empty())
        gaps << QStringLiteral("No valve test was run.");
    if (record.recordings.empty())
        gaps << QStringLiteral("No recording was saved.");
    return gaps;
}

// Shared by the visit's first page and the no-visit page, so both carry the same details and
// notes.
void engineerFields(PageFlow &flow, const Content &content)
{
    flow.fields({{QStringLiteral("Report printed"), stamp(content.printed)},
                 {QStringLiteral("Engineer"), orDash(content.details.engineer)},
                 {QStringLiteral("Site or tag"), orDash(content.details.site)}});
    flow.subheading(QStringLiteral("Notes"));
    flow.paragraph(content.details.notes.trimmed().isEmpty() ? QStringLiteral("None.") : content.details.notes);
}

void firstPage(PageFlow &flow, const visit::VisitRecord &record, const Content &content)
{
    flow.title(QStringLiteral("Service Report"));
    flow.heading(QStringLiteral("Controller"));
    std::vector<std::pair<QString, QString>> identity{{QStringLiteral("Model"), orDash(record.identity.model)},
                                                      {QStringLiteral("Serial number"), orDash(record.identity.serial)},
                                                      {QStringLiteral("Firmware"), orDash(record.identity.firmware)},
                                                      {QStringLiteral("Connected"), stamp(record.connected)}};
    // Inserting at position 2 places the written serial directly under the reported serial number,
    // ahead of the firmware.
    if (!record.serialAsLeft.isEmpty())
        identity.insert(identity.begin() + 2, {QStringLiteral("Serial number as left"), record.serialAsLeft});
    flow.fields(identity);
    flow.heading(QStringLiteral("Visit"));
    engineerFields(flow, content);
    // The gaps are joined with newlines into one italic paragraph under its own subheading; the
    // subheading is left out when nothing is missing.
    const QStringList gaps = missing(record);
    if (!gaps.isEmpty()) {
        flow.subheading(QStringLiteral("Not in this report"));
        flow.paragraph(gaps.join(QLatin1Char('\n')), true);
    }
}

void parameters(PageFlow &flow, const visit::VisitRecord &record)
{
    flow.heading(QStringLiteral("Parameters as found and as left"));
    const std::vector<visit::ParameterRow> rows = visit::compareParameters(record.asFound, record.asLeft);
    if (rows.empty()) {
        flow.paragraph(QStringLiteral("The parameters were not read during this visit."), true);
        return;
    }
    // Counts the marked rows for the sentence above the table, so 3 changed rows give "3
    // parameter(s) changed, marked below.".
    int changed = 0;
    std::vector<TableRow> table;
    for (const visit::ParameterRow &row : rows) {
        table.push_back(
            {{row.label, row.asFound, row.asLeft, row.changed ? QStringLiteral("changed") : QString()}, row.changed});
        changed += row.changed ? 1 : 0;
    }
    flow.paragraph(changed == 0 ? QStringLiteral("No parameter was changed.")
                                : QStringLiteral("%1 parameter(s) changed, marked below.").arg(changed));
    // Column widths are shares, so the parameter name takes 3 of 8.3 parts, about 36% of the
    // width; the unheaded last column holds the word "changed".
    flow.table({{QStringLiteral("Parameter"), 3},
                {QStringLiteral("As found"), 2, Qt::AlignRight},
                {QStringLiteral("As left"), 2, Qt::AlignRight},
                {QString(), 1.3}},
               table);
}

void actions(PageFlow &flow, const visit::VisitRecord &record)
{
    flow.heading(QStringLiteral("Calibrations and writes"));
    if (record.actions.empty()) {
        flow.paragraph(QStringLiteral("None."), true);
        return;
    }
    std::vector<TableRow> table;
    // A row is shaded and set in bold whenever the controller's answer was anything other than Ok.
    for (const visit::Action &a : record.actions)
        table.push_back({{stamp(a.time), a.what, shownCommand(a.command), visit::answerText(a.answer)},
                         a.answer != visit::Answer::Ok});
    flow.table({{QStringLiteral("Time"), 2.7},
                {QStringLiteral("What"), 5.6},
                {QStringLiteral("Command"), 1.9},
                {QStringLiteral("Answer"), 1.1}},
               table);
}

void recordings(PageFlow &flow, const visit::VisitRecord &record)
{
    // Unlike the sections before it, an empty list gives no heading at all; the list of missing
    // items on the first page already says so.
    if (record.recordings.empty())
        return;
    flow.heading(QStringLiteral("Recordings saved"));
    std::vector<TableRow> table;
    for (const visit::Recording &r : record.recordings)
        table.push_back({{stamp(r.time), r.fileName, QString::number(r.samples)}});
    // The file column may break anywhere, so long file names wrap inside their share of the width.
    flow.table({{QStringLiteral("Time"), 2.6},
                {QStringLiteral("File"), 6.6, Qt::AlignLeft, true},
                {QStringLiteral("Samples"), 1.4, Qt::AlignRight}},
               table);
}

void stepTable(PageFlow &flow, const valvetest::Result &test)
{
    if (test.steps.empty()) {
        flow.paragraph(QStringLiteral("No step was completed."), true);
        return;
    }
    std::vector<TableRow> table;
    // Each step gives eleven cells in the order of the header below, and a step where the valve
    // did not move is marked.
    for (const valvetest::StepResult &s : test.steps) {
        table.push_back({{QString::number(s.index), QString::number(s.startSeconds, 'f', 1),
                          QString::number(s.fromPct, 'f', 1), QString::number(s.toPct, 'f', 1),
                          s.moved ? QStringLiteral("yes") : QStringLiteral("no"), seconds(s.deadTime), seconds(s.t63),
                          seconds(s.t86), seconds(s.settling), percent(s.overshoot), percent(s.finalError)},
                         !s.moved});
    }
    const Qt::Alignment right = Qt::AlignRight;
    flow.table({{QStringLiteral("Step"), 0.8, right},
                {QStringLiteral("Start s"), 1.1, right},
                {QStringLiteral("From %"), 1, right},
                {QStringLiteral("To %"), 1, right},
                {QStringLiteral("Moved"), 1},
                {QStringLiteral("Dead time s"), 1.1, right},
                {QStringLiteral("T63 s"), 0.9, right},
                {QStringLiteral("T86 s"), 0.9, right},
                {QStringLiteral("Settling s"), 1.2, right},
                {QStringLiteral("Overshoot %"), 1.6, right},
                {QStringLiteral("Final error %"), 1.2, right}},
               table);
}

void valveTest(PageFlow &flow, const valvetest::Result &test, int number)
{
    // Tests are numbered from 1 in the order the record holds them.
    flow.heading(QStringLiteral("Valve test %1: %2").arg(number).arg(orDash(test.test)));
    std::vector<std::pair<QString, QString>> about{{QStringLiteral("Started"), stamp(test.started)}};
    // An early end adds its reason right after the start time, ahead of the test's own settings.
    if (test.aborted)
        about.push_back({QStringLiteral("Ended early"), orDash(test.reason)});
    for (const auto &setting : test.settings)
        about.push_back(setting);
    if (!test.samplesFile.isEmpty())
        about.push_back({QStringLiteral("Samples saved as"), test.samplesFile});
    flow.fields(about);

    std::vector<std::pair<QString, QString>> figures;
    // Each figure is listed only when the test produced it, so seconds never prints "not reached"
    // here, and the whole block is left out when there are no figures.
    if (test.travelTimeUp)
        figures.push_back({QStringLiteral("Travel time up"), seconds(test.travelTimeUp) + QStringLiteral(" s")});
    if (test.travelTimeDown)
        figures.push_back({QStringLiteral("Travel time down"), seconds(test.travelTimeDown) + QStringLiteral(" s")});
    if (test.resolutionUp)
        figures.push_back({QStringLiteral("Resolution up"), percent(test.resolutionUp) + QStringLiteral(" %")});
    if (test.resolutionDown)
        figures.push_back({QStringLiteral("Resolution down"), percent(test.resolutionDown) + QStringLiteral(" %")});
    if (test.deadBand)
        figures.push_back({QStringLiteral("Dead band"), percent(test.deadBand) + QStringLiteral(" %")});
    if (!figures.empty())
        flow.fields(figures);

    flow.subheading(QStringLiteral("Steps"));
    stepTable(flow, test);
    // The chart is drawn only when samples were kept.
    if (!test.samples.empty()) {
        flow.subheading(QStringLiteral("SP and PV"));
        flow.chart(test.samples);
    }
}

void visitPages(PageFlow &flow, const visit::VisitRecord &record, const Content &content)
{
    firstPage(flow, record, content);
    // Everything after the identity, the visit details and the list of gaps starts on a fresh
    // page.
    flow.newPage();
    parameters(flow, record);
    actions(flow, record);
    recordings(flow, record);
    for (size_t i = 0; i < record.valveTests.size(); ++i)
        valveTest(flow, record.valveTests[i], int(i) + 1);
}

void noVisitPage(PageFlow &flow, const Content &content)
{
    flow.title(QStringLiteral("Service Report"));
    flow.heading(QStringLiteral("Controller"));
    flow.paragraph(QStringLiteral("No controller was connected during this run: the report holds no identity, "
                                  "no parameters, no calibrations and no valve tests."),
                   true);
    flow.heading(QStringLiteral("Visit"));
    engineerFields(flow, content);
}

} // namespace

QPageSize pageSizeFor(const QLocale &locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

int paint(QPagedPaintDevice &device, const Content &content)
{
    PageFlow flow(device);
    // With no records the report still gets one page saying that no controller was connected.
    if (content.records.empty())
        noVisitPage(flow, content);
    for (size_t i = 0; i < content.records.size(); ++i) {
        // Each visit after the first starts on a new page, so every visit opens with its own title
        // page.
        if (i > 0)
            flow.newPage();
        visitPages(flow, *content.records[i], content);
    }
    const QString printed = content.printed.toString(QStringLiteral("yyyy-MM-dd"));
    // The painter is opened only once every piece is laid out, because the footer text needs the
    // total page count.
    QPainter painter(&device);
    flow.paint(painter, [&](int page, int pages) {
        // The footer carries the tool name, the version and the print date, then page numbering
        // such as "Page 3 of 7".
        return QStringLiteral("%1 %2 - service report - %3 - Page %4 of %5")
            .arg(ToolName, QStringLiteral(VELMORA_VERSION), printed)
            .arg(page)
            .arg(pages);
    });
    return flow.pageCount();
}

QByteArray pdf(const Content &content, const QPageSize &pageSize)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PDF is written straight into the byte array, so no file is touched.
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block, so it and its painting are finished before the bytes
        // are returned.
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setCreator(ToolName + QLatin1Char(' ') + QStringLiteral(VELMORA_VERSION));
        QString title = QStringLiteral("Service Report");
        // Only the first visit's model and serial number go into the document title.
        if (!content.records.empty())
            title += QStringLiteral(" - ") + identityLine(*content.records.front());
        writer.setTitle(title);
        // Portrait, with MarginMm millimetres on every side; PageFlow lays out inside these
        // margins.
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
        paint(writer, content);
    }
    return bytes;
}

} // namespace servicereport
