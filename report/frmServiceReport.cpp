/*
 * Builds the report dialog over the run's visit log. The constructor lays out the widgets, lists
 * the visits, loads the details kept earlier and only then connects the edits to keepDetails,
 * which copies all three fields into the log. Preview and Save PDF each build a fresh Content from
 * the combo's current item, whose data is a record index or -1 for all records. Content holds
 * pointers into the log's records, so that vector must not change while one is in use.
 */
#include "report/frmServiceReport.h"

#include "platform/Dialogs.h"
#include "platform/SaveFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used as the title of the dialog, of the preview and of the failed-save message.
const QString Title = QStringLiteral("Service Report");

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // Enter in the notes is a new line, never a save.
    b->setAutoDefault(false);
    return b;
}

// Example: an empty model and serial, connected at 14:05, give "unknown controller, serial number
// -, connected 14:05".
QString visitCaption(const visit::VisitRecord &record)
{
    const QString model =
        record.identity.model.isEmpty() ? QStringLiteral("unknown controller") : record.identity.model;
    return QStringLiteral("%1, serial number %2, connected %3")
        .arg(model, record.identity.serial.isEmpty() ? QStringLiteral("-") : record.identity.serial,
             record.connected.toString(QStringLiteral("HH:mm")));
}

} // namespace

frmServiceReport::frmServiceReport(visit::VisitLog &visits, Dialogs &cdia, QWidget *owner)
    : QDialog(owner), m_visits(visits), m_cdia(cdia)
{
    buildLayout();
    fillVisits();
    txtEngineer->setText(visits.details.engineer);
    txtSite->setText(visits.details.site);
    txtNotes->setPlainText(visits.details.notes);
    // Connected only after the fields are filled: otherwise setting the engineer would store empty
    // site and notes over the kept ones before they were loaded.
    connect(txtEngineer, &QLineEdit::textChanged, this, &frmServiceReport::keepDetails);
    connect(txtSite, &QLineEdit::textChanged, this, &frmServiceReport::keepDetails);
    connect(txtNotes, &QPlainTextEdit::textChanged, this, &frmServiceReport::keepDetails);
    connect(cmdPreview, &QPushButton::clicked, this, &frmServiceReport::cmdPreview_Click);
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmServiceReport::cmdSavePdf_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmServiceReport::buildLayout()
{
    setWindowTitle(Title);
    txtEngineer = new QLineEdit(this);
    txtSite = new QLineEdit(this);
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setTabChangesFocus(true);
    cmbVisit = new QComboBox(this);
    cmdPreview = button(QStringLiteral("Preview"), this);
    cmdSavePdf = button(QStringLiteral("Save PDF..."), this);
    cmdClose = button(QStringLiteral("Close"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Engineer:"), txtEngineer);
    form->addRow(QStringLiteral("Site or tag:"), txtSite);
    form->addRow(QStringLiteral("Notes:"), txtNotes);
    form->addRow(QStringLiteral("Controller:"), cmbVisit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPreview);
    buttons->addWidget(cmdSavePdf);
    buttons->addWidget(cmdClose);
    auto *window = new QVBoxLayout(this);
    window->addLayout(form);
    window->addLayout(buttons);
    resize(520, 380);
}

void frmServiceReport::fillVisits()
{
    const std::vector<visit::VisitRecord> &records = m_visits.records();
    if (records.empty()) {
        // The -1 makes content() take every record, of which there are none, so the report holds
        // only the details.
        cmbVisit->addItem(QStringLiteral("No controller connected"), -1);
        cmbVisit->setEnabled(false);
        return;
    }
    for (size_t i = 0; i < records.size(); ++i)
        cmbVisit->addItem(visitCaption(records[i]), int(i));
    // With one visit "All controllers" would give the same report, so it is added only from two
    // visits on.
    if (records.size() > 1)
        cmbVisit->addItem(QStringLiteral("All controllers"), -1);
    // The controller of now is the one most often reported.
    cmbVisit->setCurrentIndex(int(records.size()) - 1);
}

void frmServiceReport::keepDetails()
{
    // Rewrites all three at each keystroke; kept in the log, they are back when the dialog is
    // opened again in the same run.
    m_visits.details = {txtEngineer->text(), txtSite->text(), txtNotes->toPlainText()};
}

servicereport::Content frmServiceReport::content() const
{
    servicereport::Content c;
    const std::vector<visit::VisitRecord> &records = m_visits.records();
    // Any value outside the records, -1 included, selects all of them.
    const int chosen = cmbVisit->currentData().toInt();
    if (chosen >= 0 && size_t(chosen) < records.size()) {
        c.records.push_back(&records[size_t(chosen)]);
    } else {
        for (const visit::VisitRecord &record : records)
            c.records.push_back(&record);
    }
    c.details = m_visits.details;
    c.printed = QDateTime::currentDateTime();
    return c;
}

void frmServiceReport::cmdPreview_Click()
{
    const servicereport::Content report = content();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(
        servicereport::pageSizeFor(QLocale()), QPageLayout::Portrait,
        QMarginsF(servicereport::MarginMm, servicereport::MarginMm, servicereport::MarginMm, servicereport::MarginMm),
        QPageLayout::Millimeter));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(Title);
    // The preview may ask for painting more than once; each time it paints the same content,
    // captured by reference, which lives until exec returns below.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&report](QPrinter *target) { servicereport::paint(*target, report); });
    preview.exec();
}

bool frmServiceReport::cmdSavePdf_Click()
{
    // Made once: the records are only read, so a failed save loses nothing.
    const QByteArray bytes = servicereport::pdf(content(), servicereport::pageSizeFor(QLocale()));
    for (;;) {
        const std::optional<QString> name = m_cdia.saveFileName();
        // No name means the engineer cancelled.
        if (!name)
            return false;
        const QString reason = savefile::saveWhole(*name, bytes);
        if (reason.isEmpty())
            return true;
        // After the message the loop asks again and saves the same bytes under the next name.
        m_cdia.messageBox(QStringLiteral("The service report could not be saved as \"%1\".\n%2\n"
                                         "Choose another name or folder.")
                              .arg(*name, reason),
                          Title, MessageIcon::Exclamation);
    }
}
