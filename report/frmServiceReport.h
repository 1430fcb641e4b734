#pragma once
// The "Service Report" dialog: the engineer's name, the site or tag and free
// notes (kept for the run), which visit to report, and "Preview" and
// "Save PDF...". It only reads the visit records; nothing it does reaches
// the controller.
#include "report/ServiceReport.h"
#include "report/VisitLog.h"

#include <QDialog>

class Dialogs;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmServiceReport : public QDialog
{
    Q_OBJECT
public:
    frmServiceReport(visit::VisitLog &visits, Dialogs &cdia, QWidget *owner);

    void cmdPreview_Click();
    // Asks for a file name until the report is saved (true) or the engineer
    // cancels (false); a failed save says why and asks again.
    bool cmdSavePdf_Click();

    // What the report holds now: the chosen visit (or all) and the details.
    servicereport::Content content() const;

    QLineEdit *txtEngineer = nullptr;
    QLineEdit *txtSite = nullptr;
    QPlainTextEdit *txtNotes = nullptr;
    QComboBox *cmbVisit = nullptr; // one item per controller, then "All controllers"
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdSavePdf = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    void buildLayout();
    void fillVisits();
    void keepDetails();

    visit::VisitLog &m_visits;
    Dialogs &m_cdia;
};
