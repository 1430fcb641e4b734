/*
 * Shows the compared rows as a read-only four-column table, with a summary line counting the rows
 * that differ and bold text on those rows. The constructor keeps its own copy of `rows`, so row r
 * of the table and entry r of m_rows always match; rows are never sorted or removed, only hidden.
 * chkShowAll_Click hides every row that does not differ while "Show all" is unticked, and
 * shownKeys reads that hidden state back. The constructor calls chkShowAll_Click last, so the
 * dialog opens showing only the differences.
 */
#include "params/frmCompare.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column { Setting, Before, After, Unit, ColumnCount };

// Items are enabled and selectable but get no ItemIsEditable flag. The given horizontal alignment
// is always combined with vertical centring.
QTableWidgetItem *cell(const QString &text, bool bold, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    QFont font = item->font();
    font.setBold(bold);
    item->setFont(font);
    return item;
}

} // namespace

frmCompare::frmCompare(const QList<params::FieldDifference> &rows, const QString &beforeTitle,
                       const QString &afterTitle, QWidget *parent)
    : QDialog(parent), m_rows(rows)
{
    setWindowTitle(QStringLiteral("Compare Parameters"));
    // This count picks the summary: 0 gives "The two sets are the same.", 1 gives the singular,
    // and 3 gives "3 settings differ."
    const qsizetype differing = std::count_if(rows.begin(), rows.end(), [](const auto &r) { return r.differs; });
    lblSummary = new QLabel(differing == 0       ? QStringLiteral("The two sets are the same.")
                                : differing == 1 ? QStringLiteral("1 setting differs.")
                                                 : QStringLiteral("%1 settings differ.").arg(differing),
                            this);

    grdCompare = new QTableWidget(int(rows.size()), ColumnCount, this);
    grdCompare->setAccessibleName(QStringLiteral("Compared settings"));
    grdCompare->setHorizontalHeaderLabels({QStringLiteral("Setting"), beforeTitle, afterTitle, QStringLiteral("Unit")});
    grdCompare->verticalHeader()->hide();
    grdCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows.size(); ++r) {
        const params::FieldDifference &d = rows[r];
        // The label and both values are bold only on a differing row; the unit is never bold.
        grdCompare->setItem(r, Setting, cell(d.label, d.differs));
        grdCompare->setItem(r, Before, cell(d.before, d.differs, Qt::AlignRight));
        grdCompare->setItem(r, After, cell(d.after, d.differs, Qt::AlignRight));
        grdCompare->setItem(r, Unit, cell(d.unit, false));
    }
    grdCompare->resizeColumnsToContents();
    grdCompare->horizontalHeader()->setStretchLastSection(true);

    chkShowAll = new QCheckBox(QStringLiteral("Show all"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setDefault(true);
    connect(chkShowAll, &QCheckBox::toggled, this, &frmCompare::chkShowAll_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkShowAll);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(grdCompare);
    layout->addLayout(buttons);
    resize(520, 420);
    // The checkbox starts unticked and toggled fires only on a change, so the first hiding has to
    // be applied by hand.
    chkShowAll_Click();
}

void frmCompare::chkShowAll_Click()
{
    const bool all = chkShowAll->isChecked();
    // A row is hidden only when "Show all" is off and the row does not differ.
    for (int r = 0; r < m_rows.size(); ++r)
        grdCompare->setRowHidden(r, !all && !m_rows[r].differs);
}

// Because this reads the table's hidden state, the result follows the "Show all" checkbox at the
// moment it is called.
QStringList frmCompare::shownKeys() const
{
    QStringList keys;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (!grdCompare->isRowHidden(r))
            keys << m_rows[r].key;
    }
    return keys;
}
