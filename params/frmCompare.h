#pragma once
// "Compare Parameters": two parameter sets side by side, with labels and
// units. Only the fields that differ are listed unless "Show all" is ticked.
#include "params/ParameterDiff.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

class frmCompare : public QDialog
{
    Q_OBJECT
public:
    // `rows` as CompareParameters gives them; the titles head the two value columns.
    frmCompare(const QList<params::FieldDifference> &rows, const QString &beforeTitle, const QString &afterTitle,
               QWidget *parent = nullptr);

    void chkShowAll_Click();
    // The keys of the rows shown, top to bottom.
    QStringList shownKeys() const;

    QLabel *lblSummary = nullptr;
    QTableWidget *grdCompare = nullptr;
    QCheckBox *chkShowAll = nullptr; // "Show all"
    QPushButton *cmdClose = nullptr;

private:
    QList<params::FieldDifference> m_rows;
};
